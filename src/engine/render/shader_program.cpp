/*
 * Turns GLSL source into linked programs and passes uniform values to them. Build compiles both
 * stages, links them and only then replaces the program already held, so a failed build leaves the
 * previous one usable. The Set overloads find their uniform through Location, which asks the
 * driver once per name for each linked program. One flag, shared by all programs, remembers that
 * the compiler has run until ReleaseShaderCompilerIfUsed clears it.
 */
#include "engine/render/shader_program.h"

#include <glm/gtc/type_ptr.hpp>

namespace ml::render {
namespace {

bool gCompilerUsed = false;

// Returns 0 with the driver's message in `log` on failure; otherwise the caller owns the shader
// and must delete it.
GLuint Compile(GLenum stage, const std::string& source, std::string& log) {
  GLuint s = glCreateShader(stage);
  std::string full = std::string(ShaderPrelude()) + source;
  const char* text = full.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buffer[2048] = {};
    glGetShaderInfoLog(s, sizeof buffer, nullptr, buffer);
    log = buffer;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// GLSL 3.30 on the desktop; the bodies keep to what GLSL ES 3.00 allows, so on a phone only this
// line changes (to "#version 300 es" with the same precision lines).
const char* ShaderPrelude() {
  return "#version 330 core\n"
         "precision highp float;\n"
         "precision highp int;\n";
}

ShaderProgram::~ShaderProgram() { Release(); }

void ShaderProgram::Release() {
  if (program_) glDeleteProgram(program_);
  program_ = 0;
  locations_.clear();
}

void NoteShaderCompilerUsed() { gCompilerUsed = true; }

bool ReleaseShaderCompilerIfUsed() {
  if (!gCompilerUsed) return false;
  gCompilerUsed = false;
  glReleaseShaderCompiler();
  return true;
}

bool ShaderProgram::Build(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource,
                          std::string& error) {
  gCompilerUsed = true;
  std::string log;
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, log);
  if (!vs) {
    error = "shader " + name + " (vertex): " + log;
    return false;
  }
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
  if (!fs) {
    glDeleteShader(vs);
    error = "shader " + name + " (fragment): " + log;
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only marked for deletion here and goes with its program, so a failed
  // link needs no extra clean-up.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buffer[2048] = {};
    glGetProgramInfoLog(p, sizeof buffer, nullptr, buffer);
    error = "shader " + name + " (link): " + buffer;
    glDeleteProgram(p);
    return false;
  }
  if (program_) glDeleteProgram(program_);
  program_ = p;
  // Locations belong to one linked program; after a rebuild the old numbers could point at other
  // uniforms.
  locations_.clear();
  return true;
}

GLint ShaderProgram::Location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  GLint loc = glGetUniformLocation(program_, uniform);
  // A uniform the linker dropped gives -1, which is cached too; glUniform calls ignore it.
  locations_.emplace(uniform, loc);
  return loc;
}

// Writes to the program in use, so call Use first.
void ShaderProgram::Set(const char* u, const glm::mat3& m) {
  glUniformMatrix3fv(Location(u), 1, GL_FALSE, glm::value_ptr(m));
}

void ShaderProgram::Set(const char* u, const glm::mat4& m) {
  glUniformMatrix4fv(Location(u), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace ml::render

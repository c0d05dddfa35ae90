// A linked GLSL program with its uniform locations cached by name.
#pragma once

#include <string>
#include <unordered_map>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/gl.h"

namespace ml::render {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;
  ~ShaderProgram();

  // Compiles both stages (the version line is added here) and links them. On failure `error`
  // holds the driver's log with the program's name.
  bool Build(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource,
             std::string& error);
  void Use() const { glUseProgram(program_); }
  GLuint id() const { return program_; }
  bool built() const { return program_ != 0; }
  // Deletes the program (the driver frees its compiled forms); Build makes it again.
  void Release();

  GLint Location(const char* uniform);
  void Set(const char* u, int v) { glUniform1i(Location(u), v); }
  void Set(const char* u, float v) { glUniform1f(Location(u), v); }
  void Set(const char* u, const glm::vec2& v) { glUniform2f(Location(u), v.x, v.y); }
  void Set(const char* u, const glm::vec3& v) { glUniform3f(Location(u), v.x, v.y, v.z); }
  void Set(const char* u, const glm::vec4& v) { glUniform4f(Location(u), v.x, v.y, v.z, v.w); }
  void Set(const char* u, const glm::mat3& m);
  void Set(const char* u, const glm::mat4& m);

 private:
  GLuint program_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

// The version line and precision defaults every shader starts with.
const char* ShaderPrelude();

// Tells the driver it may free its shader compiler (Mesa's holds about 6 MB of built-in function
// code once it has compiled anything) when a program has been built since the last call. The next
// build brings the compiler back, which only costs that build some milliseconds. Call it once a
// frame, after drawing.
// True when it did (the driver may then have freed a good deal).
bool ReleaseShaderCompilerIfUsed();
// For code that compiles shaders without ShaderProgram (the panels' backend).
void NoteShaderCompilerUsed();

}  // namespace ml::render

#include "engine/video/ffmpeg_library.h"

#include <dlfcn.h>

#include <mutex>

namespace ml {

namespace {
// The exact versions the decoder was built against: another major version lays out its
// structures differently.
#define ML_SONAME(lib, major) "lib" #lib ".so." AV_STRINGIFY(major)
constexpr const char* kAvutil = ML_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kSwscale = ML_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR);
constexpr const char* kAvcodec = ML_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kAvformat = ML_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR);
#undef ML_SONAME

struct Loaded {
  FfmpegLibrary functions;
  std::string error;  // empty once every function is found
};

void* OpenLibrary(const char* soname, std::string& error) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle && error.empty()) {
    const char* why = dlerror();
    error = std::string("cannot load ") + soname + ": " + (why ? why : "not found");
  }
  return handle;
}

void Load(Loaded& loaded) {
  std::string& error = loaded.error;
  void* avutil = OpenLibrary(kAvutil, error);
  void* swscale = OpenLibrary(kSwscale, error);
  void* avcodec = OpenLibrary(kAvcodec, error);
  void* avformat = OpenLibrary(kAvformat, error);
  if (!error.empty()) return;
#define ML_FFMPEG_FIND(lib, name)                                                 \
  loaded.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name)); \
  if (!loaded.functions.name && error.empty()) error = #name " is missing from lib" #lib;
  ML_FFMPEG_FUNCTIONS(ML_FFMPEG_FIND)
#undef ML_FFMPEG_FIND
  // FFmpeg's own messages (a misdetected format, a damaged slice) would go to stderr; what a
  // player needs to know, the player logs itself.
  if (error.empty()) loaded.functions.av_log_set_level(AV_LOG_QUIET);
}
}  // namespace

const FfmpegLibrary* Ffmpeg(std::string& error) {
  static Loaded loaded;
  static std::once_flag once;
  std::call_once(once, [] { Load(loaded); });
  if (!loaded.error.empty()) {
    error = "FFmpeg is not available (" + loaded.error + ")";
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace ml

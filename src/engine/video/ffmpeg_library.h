// FFmpeg's libraries, opened when the first video is, not when the game starts. With everything
// they pull in (the codec libraries, librsvg, ...) they keep about 12 MB of pages resident, which
// a game that never plays a promotion video has no use for. Once opened they stay for the rest of
// the process. Not for the test-video encoder, which links FFmpeg as usual.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <string>

// The functions the decoder calls, one line each: the library and the function's name.
#define ML_FFMPEG_FUNCTIONS(X)              \
  X(avutil, av_frame_alloc)                 \
  X(avutil, av_frame_free)                  \
  X(avutil, av_frame_unref)                 \
  X(avutil, av_log_set_level)               \
  X(avutil, av_strdup)                      \
  X(avutil, av_strerror)                    \
  X(swscale, sws_getCachedContext)          \
  X(swscale, sws_freeContext)               \
  X(swscale, sws_scale)                     \
  X(avcodec, av_packet_alloc)               \
  X(avcodec, av_packet_free)                \
  X(avcodec, av_packet_unref)               \
  X(avcodec, avcodec_alloc_context3)        \
  X(avcodec, avcodec_flush_buffers)         \
  X(avcodec, avcodec_free_context)          \
  X(avcodec, avcodec_open2)                 \
  X(avcodec, avcodec_parameters_to_context) \
  X(avcodec, avcodec_receive_frame)         \
  X(avcodec, avcodec_send_packet)           \
  X(avformat, av_find_best_stream)          \
  X(avformat, av_guess_frame_rate)          \
  X(avformat, av_read_frame)                \
  X(avformat, av_seek_frame)                \
  X(avformat, avformat_alloc_context)       \
  X(avformat, avformat_close_input)         \
  X(avformat, avformat_find_stream_info)    \
  X(avformat, avformat_open_input)

namespace ml {

struct FfmpegLibrary {
#define ML_FFMPEG_POINTER(lib, name) decltype(&::name) name = nullptr;
  ML_FFMPEG_FUNCTIONS(ML_FFMPEG_POINTER)
#undef ML_FFMPEG_POINTER
};

// FFmpeg's functions, opening its libraries on the first call (from any thread). Null with
// `error` saying why when a library or a function cannot be found; every later call then gives
// the same answer.
const FfmpegLibrary* Ffmpeg(std::string& error);

}  // namespace ml

#include "engine/video/video_decoder.h"

#include <algorithm>
#include <cmath>

#include "engine/video/ffmpeg_library.h"
#include "platform/video.h"

namespace ml {

namespace {
// Containers a promotion video comes in. Whatever else the file claims to be (a playlist that
// names other files or addresses, an image sequence), it is not opened.
constexpr const char* kContainers = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm";
constexpr double kFallbackFrameRate = 30.0;

std::string AvError(const FfmpegLibrary* ff, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {0};
  ff->av_strerror(code, text, sizeof text);
  return text;
}

bool SideOk(int side) { return side > 0 && side <= kMaxVideoSide; }

// Whether the container's header gives a video stream's codec, size and picture format.
bool VideoDescribed(const AVFormatContext* format) {
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVCodecParameters* p = format->streams[i]->codecpar;
    if (p->codec_type == AVMEDIA_TYPE_VIDEO && p->codec_id != AV_CODEC_ID_NONE && p->width > 0 && p->height > 0 &&
        p->format >= 0)
      return true;
  }
  return false;
}
}  // namespace

struct VideoDecoder::Impl {
  const FfmpegLibrary* ff = nullptr;  // set by Open once FFmpeg's libraries are loaded
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  SwsContext* scaler = nullptr;
  int stream = -1;
  double timeBase = 0.0;      // seconds per stream tick
  std::int64_t startPts = 0;  // the stream's first tick
  int number = 0;             // pictures given since the start of the file
  bool flushing = false;      // the file is read to its end; the decoder gives what it holds
  VideoInfo info;

  ~Impl() {
    if (!ff) return;  // nothing was made
    ff->sws_freeContext(scaler);
    ff->av_frame_free(&frame);
    ff->av_packet_free(&packet);
    ff->avcodec_free_context(&codec);
    ff->avformat_close_input(&format);
  }

  bool Fail(std::string& error, const std::string& what) {
    error = what;
    return false;
  }

  bool Open(const std::string& path, std::string& error) {
    if (!(ff = Ffmpeg(error))) return false;
    format = ff->avformat_alloc_context();
    if (!format) return Fail(error, "out of memory");
    format->format_whitelist = ff->av_strdup(kContainers);
    format->protocol_whitelist = ff->av_strdup("file");
    // Opening a file already reads it: a bad file is refused here, before any decoder exists.
    int rc = ff->avformat_open_input(&format, path.c_str(), nullptr, nullptr);
    if (rc < 0) {
      format = nullptr;  // freed by the failed open
      return Fail(error, "cannot open " + path + ": " + AvError(ff, rc));
    }
    // An MP4's header already describes its streams; probing them (which runs a decoder of its
    // own over the first pictures, megabytes that stay with the process) only when it does not.
    if (!VideoDescribed(format) && (rc = ff->avformat_find_stream_info(format, nullptr)) < 0)
      return Fail(error, "not a video: " + AvError(ff, rc));
    const AVCodec* decoder = nullptr;
    stream = ff->av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) return Fail(error, "no video stream in " + path);
    AVStream* s = format->streams[stream];
    if (!SideOk(s->codecpar->width) || !SideOk(s->codecpar->height))
      return Fail(error, "video size " + std::to_string(s->codecpar->width) + "x" +
                             std::to_string(s->codecpar->height) + " out of range");
    codec = ff->avcodec_alloc_context3(decoder);
    if (!codec || ff->avcodec_parameters_to_context(codec, s->codecpar) < 0)
      return Fail(error, "cannot set up the decoder");
    codec->thread_count = 1;  // a picture takes well under a millisecond; more threads, more memory
    if ((rc = ff->avcodec_open2(codec, decoder, nullptr)) < 0)
      return Fail(error, "cannot start the decoder: " + AvError(ff, rc));
    packet = ff->av_packet_alloc();
    frame = ff->av_frame_alloc();
    if (!packet || !frame) return Fail(error, "out of memory");

    timeBase = av_q2d(s->time_base);
    startPts = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
    AVRational rate = ff->av_guess_frame_rate(format, s, nullptr);
    info.width = s->codecpar->width;
    info.height = s->codecpar->height;
    info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : kFallbackFrameRate;
    if (s->nb_frames > 0 && s->nb_frames < (1 << 30)) {
      info.frameCount = static_cast<int>(s->nb_frames);
    } else {
      double seconds = s->duration != AV_NOPTS_VALUE ? s->duration * timeBase
                       : format->duration > 0        ? format->duration / double(AV_TIME_BASE)
                                                     : 0.0;
      info.frameCount = static_cast<int>(std::lround(std::clamp(seconds, 0.0, 1e6) * info.frameRate));
    }
    return true;
  }

  // The next decoded picture into `frame`; false at the end or on an error.
  bool Receive(std::string& error) {
    for (;;) {
      int rc = ff->avcodec_receive_frame(codec, frame);
      if (rc == 0) return true;
      if (rc == AVERROR_EOF) return false;
      if (rc != AVERROR(EAGAIN)) return Fail(error, "damaged video: " + AvError(ff, rc));
      if (flushing) return false;
      rc = ff->av_read_frame(format, packet);
      if (rc == AVERROR_EOF) {
        flushing = true;
        ff->avcodec_send_packet(codec, nullptr);
        continue;
      }
      if (rc < 0) return Fail(error, "cannot read the video: " + AvError(ff, rc));
      if (packet->stream_index == stream) rc = ff->avcodec_send_packet(codec, packet);
      ff->av_packet_unref(packet);
      if (rc < 0 && rc != AVERROR(EAGAIN)) return Fail(error, "damaged video: " + AvError(ff, rc));
    }
  }

  bool Scale(int width, int height, std::vector<std::uint8_t>& rgba, std::string& error) {
    if (!SideOk(frame->width) || !SideOk(frame->height)) return Fail(error, "video picture size out of range");
    scaler = ff->sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                      width, height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) return Fail(error, "cannot convert the video's pictures");
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    std::uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {width * 4, 0, 0, 0};
    ff->sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    return true;
  }

  double Seconds() const {
    std::int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) return (number - 1) / info.frameRate;
    return std::max(0.0, (pts - startPts) * timeBase);
  }
};

VideoDecoder::VideoDecoder() : impl_(std::make_unique<Impl>()) {}
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::string& path, std::string& error) {
  impl_ = std::make_unique<Impl>();
  return impl_->Open(path, error);
}

const VideoInfo& VideoDecoder::info() const { return impl_->info; }

bool VideoDecoder::Next(int width, int height, std::vector<std::uint8_t>& rgba, double& seconds, std::string& error) {
  error.clear();
  if (!impl_->codec) return impl_->Fail(error, "no video open");
  if (!SideOk(width) || !SideOk(height)) return impl_->Fail(error, "picture size out of range");
  if (!impl_->Receive(error)) return false;
  ++impl_->number;
  seconds = impl_->Seconds();
  bool ok = impl_->Scale(width, height, rgba, error);
  impl_->ff->av_frame_unref(impl_->frame);
  return ok;
}

bool VideoDecoder::Rewind(std::string& error) {
  if (!impl_->codec) return impl_->Fail(error, "no video open");
  int rc = impl_->ff->av_seek_frame(impl_->format, impl_->stream, impl_->startPts, AVSEEK_FLAG_BACKWARD);
  if (rc < 0) return impl_->Fail(error, "cannot go back to the start: " + AvError(impl_->ff, rc));
  impl_->ff->avcodec_flush_buffers(impl_->codec);
  impl_->flushing = false;
  impl_->number = 0;
  return true;
}

}  // namespace ml

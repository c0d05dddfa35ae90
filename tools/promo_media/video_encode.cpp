/*
 * Encodes pictures drawn by a callback into an mp4 file with FFmpeg's libraries. EncodeVideo
 * checks the format, opens an Encoder, then clears, draws and sends one canvas per picture, and
 * finishes the file. Inside, each canvas is converted from RGBA to the encoder's YUV frame, and
 * packets are written as soon as they come out. Open must succeed before Picture, indexes must
 * rise, and Finish comes last. Each failure returns false with its reason in `error`, and the
 * Encoder's destructor releases whatever had been opened by then.
 */
#include "promo_media/video_encode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace ml::promo {

namespace {
std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(code, text, sizeof text);
  return text;
}

// Everything one encoding holds, released in one place.
struct Encoder {
  // The pointers start null so that the destructor also works after an Open that stopped halfway.
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  bool headerWritten = false;

  ~Encoder() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    // The output file hangs on the format context, so it must be closed before that context is
    // freed.
    if (format && !(format->oformat->flags & AVFMT_NOFILE)) avio_closep(&format->pb);
    avformat_free_context(format);
  }

  bool Open(const std::string& path, const VideoFormat& wanted, std::string& error) {
    int rc = avformat_alloc_output_context2(&format, nullptr, "mp4", path.c_str());
    if (rc < 0 || !format) return Fail(error, "cannot make an mp4: " + AvError(rc));
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    // Falls back to MPEG-4 when libavcodec was built without libx264.
    if (!encoder) encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!encoder) return Fail(error, "no H.264 or MPEG-4 encoder in this libavcodec");
    // The stream belongs to the format context and is freed with it.
    stream = avformat_new_stream(format, nullptr);
    codec = avcodec_alloc_context3(encoder);
    if (!stream || !codec) return Fail(error, "out of memory");
    codec->width = wanted.width;
    codec->height = wanted.height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick of this clock is one picture, which lets Picture use its index as the timestamp.
    codec->time_base = AVRational{1, wanted.frameRate};
    codec->framerate = AVRational{wanted.frameRate, 1};
    // At most two seconds between key frames: 60 pictures at 30 a second.
    codec->gop_size = wanted.frameRate * 2;
    codec->bit_rate = static_cast<std::int64_t>(wanted.width) * wanted.height * 3;  // about 3 bits a pixel a second
    // The container keeps the codec's headers once for the whole file. The flag only takes effect
    // if set before the encoder is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // These options are libx264's own. Its crf aims at a quality, so the bit rate above matters
    // for the fallback encoder.
    if (std::string(encoder->name) == "libx264") {
      av_opt_set(codec->priv_data, "preset", "veryfast", 0);
      av_opt_set(codec->priv_data, "crf", "23", 0);
    }
    if ((rc = avcodec_open2(codec, encoder, nullptr)) < 0)
      return Fail(error, "cannot start the encoder: " + AvError(rc));
    // Has to follow avcodec_open2, which fills in the headers copied here.
    if (avcodec_parameters_from_context(stream->codecpar, codec) < 0) return Fail(error, "cannot describe the stream");
    // Only a wish: writing the header may choose another time base, which is why Send rescales
    // every packet.
    stream->time_base = codec->time_base;
    if ((rc = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
      return Fail(error, "cannot write " + path + ": " + AvError(rc));
    if ((rc = avformat_write_header(format, nullptr)) < 0)
      return Fail(error, "cannot write the header: " + AvError(rc));
    headerWritten = true;
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (!frame || !packet) return Fail(error, "out of memory");
    // Format and size must be set before av_frame_get_buffer, which works out the planes from
    // them.
    frame->format = codec->pix_fmt;
    frame->width = wanted.width;
    frame->height = wanted.height;
    if (av_frame_get_buffer(frame, 0) < 0) return Fail(error, "out of memory");
    // The size stays the same, and only the pixel format is converted.
    scaler = sws_getContext(wanted.width, wanted.height, AV_PIX_FMT_RGBA, wanted.width, wanted.height,
                            AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    return scaler ? true : Fail(error, "cannot convert pictures");
  }

  // Always returns false, so a caller can store the reason and leave in one statement.
  bool Fail(std::string& error, const std::string& what) {
    error = what;
    return false;
  }

  // Sends a picture (or nullptr at the end) and writes every packet the encoder has ready.
  bool Send(AVFrame* picture, std::string& error) {
    int rc = avcodec_send_frame(codec, picture);
    if (rc < 0) return Fail(error, "encoding failed: " + AvError(rc));
    for (;;) {
      rc = avcodec_receive_packet(codec, packet);
      // Both are normal ends: EAGAIN means the encoder wants another picture, EOF that it is empty
      // after the final nullptr.
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
      if (rc < 0) return Fail(error, "encoding failed: " + AvError(rc));
      // Every picture lasts one tick of the codec's clock (1 / frame rate). Without a duration the
      // muxer's edit list ends at the last picture's start and players drop that picture.
      if (packet->duration <= 0) packet->duration = 1;
      // From codec ticks to the stream's: with a stream base of 1/15360, picture 30 at 30 a second
      // becomes 15360, still one second.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // Takes over the packet's data and leaves the packet blank, ready for the next round.
      rc = av_interleaved_write_frame(format, packet);
      if (rc < 0) return Fail(error, "cannot write a picture: " + AvError(rc));
    }
  }

  bool Picture(const Texture& canvas, int index, std::string& error) {
    // The encoder may still hold the previous picture's buffer. This gives the frame a buffer of
    // its own before it is overwritten.
    if (av_frame_make_writable(frame) < 0) return Fail(error, "out of memory");
    const std::uint8_t* src[4] = {canvas.pixels().data(), nullptr, nullptr, nullptr};
    int srcStride[4] = {canvas.width() * 4, 0, 0, 0};
    sws_scale(scaler, src, srcStride, 0, canvas.height(), frame->data, frame->linesize);
    frame->pts = index;
    return Send(frame, error);
  }

  // The nullptr makes the encoder hand out pictures it was holding back. Their packets must be
  // written before the trailer, which completes the mp4's index.
  bool Finish(std::string& error) {
    if (!Send(nullptr, error)) return false;
    int rc = av_write_trailer(format);
    return rc < 0 ? Fail(error, "cannot finish the file: " + AvError(rc)) : true;
  }
};
}  // namespace

bool EncodeVideo(const std::string& path, const VideoFormat& wanted, const std::function<void(int, Texture&)>& draw,
                 std::string& error) {
  // Sizes must be even because YUV 4:2:0 stores one colour sample for each 2 x 2 block. A refused
  // format leaves no file behind, as nothing has been opened yet.
  if (wanted.width <= 0 || wanted.height <= 0 || wanted.width % 2 || wanted.height % 2 || wanted.frameRate <= 0 ||
      wanted.frames <= 0) {
    error = "a video needs an even size, a frame rate and at least one picture";
    return false;
  }
  // This level holds for the whole process, not just for this video.
  av_log_set_level(AV_LOG_ERROR);  // the encoder's statistics are of no interest here
  Encoder encoder;
  if (!encoder.Open(path, wanted, error)) return false;
  Texture canvas(wanted.width, wanted.height);
  for (int i = 0; i < wanted.frames; ++i) {
    // The canvas is reused, so it goes back to opaque black and nothing carries over from the last
    // picture.
    canvas.Fill({0, 0, 0, 1});
    draw(i, canvas);
    if (!encoder.Picture(canvas, i, error)) return false;
  }
  return encoder.Finish(error);
}

}  // namespace ml::promo

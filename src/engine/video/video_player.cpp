// VideoPlayer: the main-thread side of a playback. The worker (video_playback.cpp) decodes ahead;
// here the playhead advances on game time and the newest due picture is swapped into the texture.
#include <algorithm>
#include <utility>

#include "engine/video/video_playback.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/video.h"

namespace ml {

VideoPlayer::VideoPlayer() = default;

// Copies the settings only: the copy starts stopped, without a worker or playhead of its own, but
// draws into the same texture if one is set.
VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Component(other),
      url(other.url),
      isLooping(other.isLooping),
      playOnAwake(other.playOnAwake),
      targetTexture(other.targetTexture) {}

VideoPlayer::~VideoPlayer() = default;

std::shared_ptr<Texture> VideoPlayer::texture() {
  if (!targetTexture) {
    targetTexture = std::make_shared<Texture>(kDefaultVideoTextureWidth, kDefaultVideoTextureHeight);
    targetTexture->name = "VideoPlayer";
  }
  return targetTexture;
}

void VideoPlayer::Play() {
  Stop();
  auto playback = std::make_shared<VideoPlayback>();
  playback->path = url;
  playback->looping = isLooping;
  // The worker scales to the size the texture has now. Creating the texture first, if need be,
  // gives it that size before it starts.
  std::shared_ptr<Texture> target = texture();
  playback->width = target->width();
  playback->height = target->height();
  playback->Start();
  playback_ = std::move(playback);
  playing_ = true;
}

void VideoPlayer::Stop() {
  playback_.reset();  // joins the worker
  playing_ = rolling_ = false;
  time_ = 0.0f;
  frame_ = 0;
  framesDecoded_ = 0;
}

// Unlike Stop, this leaves time_ where it was and puts frame_ one past the last picture: 121 for a
// video of 120.
void VideoPlayer::EndPlayback() {
  playback_.reset();
  playing_ = rolling_ = false;
  frame_ = frameCount_ + 1;
}

void VideoPlayer::Awake() {
  if (playOnAwake) Play();
}

void VideoPlayer::Update() {
  if (!playing_ || !playback_) return;
  VideoPlayback& p = *playback_;
  std::string error;
  {
    std::lock_guard lock(p.mutex);
    error = p.error;
    framesDecoded_ = p.decoded;
    if (p.opened) frameCount_ = p.info.frameCount;
  }
  if (!error.empty()) {
    Log::Error("Video " + url + " cannot be played: " + error);
    frameCount_ = 0;
    EndPlayback();
    return;
  }
  // rolling_ is set by TakeDuePicture below, so time spent opening the file does not count and the
  // first picture is taken with the playhead still at 0.
  if (rolling_) time_ += Time::deltaTime();
  TakeDuePicture();
  std::string damage;
  bool finished = false;
  {
    std::lock_guard lock(p.mutex);
    // An empty queue is not enough: the last picture stays up until its own time is over. With 120
    // pictures at 30 a second it is due at 3.967 s, but the playback finishes at 4.0 s.
    finished = p.ended && p.ready.empty() && time_ >= p.endSeconds;
    damage = p.damage;
    framesDecoded_ = p.decoded;
    if (p.opened) frameCount_ = p.info.frameCount;
  }
  if (!finished) return;
  if (!damage.empty()) Log::Warning("Video " + url + " ends early, damaged: " + damage);
  EndPlayback();
}

// Shows the newest picture whose time has come; the ones it passes over are skipped as late.
void VideoPlayer::TakeDuePicture() {
  VideoPlayback& p = *playback_;
  VideoPicture shown;
  bool any = false;
  {
    std::lock_guard lock(p.mutex);
    if (!rolling_ && !p.ready.empty()) rolling_ = true;  // the playhead starts with the first picture
    // The small tolerance keeps a rounding difference between playhead and due time from delaying
    // a picture by a frame.
    while (!p.ready.empty() && p.ready.front().due <= time_ + 1e-6) {
      // Pushed directly because `mutex` is already held here; Recycle locks it too and would
      // deadlock.
      if (any && p.spare.size() < VideoPlayback::kSpare) p.spare.push_back(std::move(shown.rgba));
      shown = std::move(p.ready.front());
      p.ready.pop_front();
      any = true;
    }
  }
  if (!any) return;
  p.wake.notify_all();
  std::shared_ptr<Texture> target = texture();
  std::vector<std::uint8_t>& pixels = target->mutablePixels();
  // Swapping avoids copying the pixels, and the texture's old buffer goes back to the worker
  // below. A picture of another size than the texture is not shown, though frame_ still moves on.
  if (shown.rgba.size() == pixels.size()) {
    std::swap(pixels, shown.rgba);
    target->Apply();
  }
  frame_ = shown.number;
  p.Recycle(std::move(shown.rgba));
}

void VideoPlayer::OnDisable() { Stop(); }
void VideoPlayer::OnDestroy() { Stop(); }

void VideoPlayer::Fields(FieldVisitor& v) {
  v.Field("url", url);
  v.Field("isLooping", isLooping);
  v.Field("playOnAwake", playOnAwake);
  // Read-only views of the playback (edits are ignored).
  bool playing = playing_;
  float seconds = time_;
  int number = frame_, count = frameCount_;
  v.Field("isPlaying", playing);
  v.Field("time", seconds);
  v.Field("frame", number);
  v.Field("frameCount", count);
}

}  // namespace ml

// Mudlark platform seam: playing a video file.
//
// What it offers: `VideoPlayer`, a component that plays a local video file (MP4, or any file the
// engine's decoder reads) into an output texture that a RawImage shows. Who calls it: the
// promotion panels, which play their cached promotion videos.
//
//   player->url = Files::Combine(Files::PersistentDataPath(), "VideoCrossPromo_0.mp4");
//   image->texture = player->texture();
//   player->Play();
//   ...
//   if (player->frame() > player->frameCount()) { /* it has ended */ }
//
// Threads: the file is opened and decoded on a worker thread of the player's own, a few frames
// ahead, and scaled there to the output texture's size; the main thread only copies a finished
// picture into the texture. Nothing here blocks a frame.
//
// Clock: the playhead runs on game time, advanced in the player's Update, so a paused game
// pauses the video and a test that steps frames steps the video. It starts once the first picture
// is decoded (opening the file is not counted as playback). When decoding falls behind, the
// playhead does not wait: the picture on show is the newest one due, and late ones are skipped.
// Headless runs decode and fill the texture the same way; nothing draws it.
//
// Frame numbers count pictures from 1: frame() is the number of the picture on show, 0 before the
// first; once playback has passed the last picture, frame() is frameCount() + 1 and isPlaying()
// false. A file that cannot be played (missing, not a video, a picture larger than
// kMaxVideoSide) writes one error line and ends at once, at frame 1 of 0, so whoever waits for
// the end is never left waiting.
//
// Sound: none. The audio of a file is ignored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/scene.h"
#include "platform/texture.h"

namespace ml {

// Largest picture, per side, that a video may have; larger ones are refused before decoding.
inline constexpr int kMaxVideoSide = 4096;
// Size of the output texture when the scene gives none (pixels).
inline constexpr int kDefaultVideoTextureWidth = 640;
inline constexpr int kDefaultVideoTextureHeight = 360;

struct VideoPlayback;  // engine side: the decoding worker of one playback

class VideoPlayer : public Component {
  ML_COMPONENT(VideoPlayer)
 public:
  VideoPlayer();
  VideoPlayer(const VideoPlayer& other);  // a copy shares no playback
  ~VideoPlayer() override;

  std::string url;           // path of a local file
  bool isLooping = false;    // start again at the end instead of ending
  bool playOnAwake = false;  // Play() when the object wakes
  // Where the pictures go, scaled to its size (the scene sets it to the size it shows the video
  // at). Without one, texture() makes one of the default size below.
  std::shared_ptr<Texture> targetTexture;

  // Plays `url` from the start (also when it is playing already).
  void Play();
  // Stops decoding and goes back to the start: frame 0, time 0. The texture keeps its picture.
  void Stop();

  bool isPlaying() const { return playing_; }
  // Seconds of playback since the first picture (game time).
  float time() const { return time_; }
  int frame() const { return frame_; }
  // Pictures in the file: from its header until the decoder has seen them all, then exact; 0
  // until the file is open.
  int frameCount() const { return frameCount_; }
  // Pictures the decoder has produced since Play() (every picture, also those skipped as late).
  int framesDecoded() const { return framesDecoded_; }
  // The output texture (targetTexture once there is one).
  std::shared_ptr<Texture> texture();

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;

 private:
  void TakeDuePicture();
  void EndPlayback();

  std::shared_ptr<VideoPlayback> playback_;
  bool playing_ = false;
  bool rolling_ = false;  // the first picture has arrived and the playhead runs
  float time_ = 0.0f;
  int frame_ = 0;
  int frameCount_ = 0;
  int framesDecoded_ = 0;
};

}  // namespace ml

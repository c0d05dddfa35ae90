/*
 * Stores a clip's 16-bit samples, given at construction or made by a remake function when first
 * needed. pcm() and PrepareSamples() fill the buffer, ReleaseSamples() drops it, and one mutex
 * guards it so that worker threads and players can share a clip.
 */
#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/audio.h"

namespace ml {

namespace {
std::atomic<std::uint64_t> g_nextClipId{1};
}  // namespace

AudioClip::Pcm AudioClip::Quantise(std::span<const float> samples) {
  // Out-of-range input is clamped first: 0.5 becomes 16384, and -2.0 becomes -32767.
  Pcm out(samples.size());
  std::transform(samples.begin(), samples.end(), out.begin(),
                 [](float s) { return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)); });
  return out;
}

AudioClip::AudioClip(std::string name, const std::vector<float>& samples, int channels, int frequency)
    : AudioClip(std::move(name), Quantise(samples), channels, frequency) {}

AudioClip::AudioClip(std::string name, Pcm samples, int channels, int frequency, Remake remake)
    : name_(std::move(name)),
      channels_(channels > 0 ? channels : 1),
      frequency_(frequency > 0 ? frequency : 0),
      frames_(static_cast<int>(samples.size() / static_cast<std::size_t>(channels_))),
      id_(g_nextClipId++),
      remake_(std::move(remake)),
      pcm_(std::make_shared<const Pcm>(std::move(samples))),
      made_(true) {}

AudioClip::AudioClip(std::string name, int frames, int channels, int frequency, Remake make)
    : name_(std::move(name)),
      channels_(channels > 0 ? channels : 1),
      frequency_(frequency > 0 ? frequency : 0),
      frames_(std::max(frames, 0)),
      id_(g_nextClipId++),
      remake_(std::move(make)) {}

std::shared_ptr<const AudioClip::Pcm> AudioClip::pcm() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!pcm_) {
    pcm_ = std::make_shared<const Pcm>(remake_ ? remake_() : Pcm{});
    made_ = true;
  }
  // The caller shares ownership, so a later ReleaseSamples does not free samples still being read.
  return pcm_;
}

void AudioClip::PrepareSamples() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // made_ stays true after a release, so preparing late does not bring back samples already used
  // and dropped.
  if (made_ || !remake_) return;
  pcm_ = std::make_shared<const Pcm>(remake_());
  made_ = true;
}

bool AudioClip::ReleaseSamples() const {
  // Samples without a way to remake them are kept; otherwise a later pcm() would return an empty
  // buffer.
  if (!remake_) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  bool had = pcm_ != nullptr;
  pcm_.reset();
  return had;
}

bool AudioClip::holdsSamples() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pcm_ != nullptr;
}

}  // namespace ml

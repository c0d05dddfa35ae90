#include <atomic>

#include "platform/audio.h"

namespace ml {

namespace {
std::atomic<std::uint64_t> g_nextClipId{1};
}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(channels > 0 ? channels : 1),
      frequency_(frequency > 0 ? frequency : 0),
      frames_(static_cast<int>(samples_.size() / static_cast<std::size_t>(channels_))),
      id_(g_nextClipId++) {}

}  // namespace ml

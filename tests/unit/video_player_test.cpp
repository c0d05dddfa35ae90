// The video player on real files made by our encoder: every picture is decoded (headless too),
// the playhead follows the game clock, the end is reported as frame() > frameCount(), looping
// starts over, and files that are not videos end at once with one error line.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/scene/runtime.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/video.h"
#include "promo_media/video_encode.h"
#include "services_test_helpers.h"

namespace ml {
namespace {

constexpr double kStep = 1.0 / 60.0;

// Picture i is a flat grey of level 10 * i (0..255), so the texture tells which one is on show.
std::string MakeVideo(const testing::ScratchDir& dir, const std::string& name, int frames, int rate = 15) {
  std::string path = dir.file(name);
  std::string error;
  promo::VideoFormat wanted{.width = 64, .height = 48, .frameRate = rate, .frames = frames};
  bool ok = promo::EncodeVideo(
      path, wanted,
      [](int i, Texture& t) {
        t.Fill({i * 10 / 255.0f, i * 10 / 255.0f, i * 10 / 255.0f, 1});
      },
      error);
  EXPECT_TRUE(ok) << error;
  return path;
}

// Steps frames until `done` holds or 20 s of wall time pass (the worker decodes in real time).
bool StepUntil(Runtime& rt, const std::function<bool()>& done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    rt.Frame(kStep);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

float Grey(VideoPlayer& p) { return p.texture()->GetPixel(8, 8).r * 255.0f; }

struct Fixture {
  testing::ScratchDir dir;
  Runtime rt;
  VideoPlayer* player = CreateGameObject("Player")->AddComponent<VideoPlayer>();
};

TEST(VideoPlayer, DecodesEveryPictureAndReportsTheEndPastTheLastOne) {
  Fixture f;
  f.player->url = MakeVideo(f.dir, "clip.mp4", 24);
  f.player->targetTexture = std::make_shared<Texture>(32, 24);
  EXPECT_EQ(f.player->texture(), f.player->targetTexture) << "the scene's texture is the output";
  f.player->Play();
  EXPECT_TRUE(f.player->isPlaying());
  EXPECT_EQ(f.player->frame(), 0);
  EXPECT_FALSE(f.player->frame() > f.player->frameCount()) << "not over before it began";

  int lastFrame = 0;
  bool monotonic = true;
  ASSERT_TRUE(StepUntil(f.rt, [&] {
    monotonic = monotonic && f.player->frame() >= lastFrame;
    lastFrame = f.player->frame();
    return f.player->frame() > f.player->frameCount();
  }));
  EXPECT_TRUE(monotonic);
  EXPECT_FALSE(f.player->isPlaying());
  EXPECT_EQ(f.player->frameCount(), 24);
  EXPECT_EQ(f.player->framesDecoded(), 24);
  EXPECT_EQ(f.player->frame(), 25);
  EXPECT_GE(f.player->time(), 24 / 15.0f - 1e-3f) << "the last picture is shown for its whole length";
  EXPECT_LT(f.player->time(), 24 / 15.0f + 0.1f);
  EXPECT_NEAR(Grey(*f.player), 230, 12) << "the last picture stays in the texture";
}

// Short clips lose no picture at their end: the encoder gives every picture its length, so the
// file's edit list does not cut the last one off (a 6-picture clip once played as 5).
TEST(VideoPlayer, EveryPictureOfShortClipsIsShown) {
  struct Case {
    int frames;
    int rate;
  };
  for (const Case c : {Case{1, 10}, Case{2, 10}, Case{5, 10}, Case{6, 10}, Case{7, 15}, Case{13, 30}}) {
    SCOPED_TRACE(std::to_string(c.frames) + " at " + std::to_string(c.rate));
    Fixture f;
    f.player->url = MakeVideo(f.dir, "clip.mp4", c.frames, c.rate);
    f.player->Play();
    ASSERT_TRUE(StepUntil(f.rt, [&] { return f.player->frame() > f.player->frameCount(); }));
    EXPECT_EQ(f.player->framesDecoded(), c.frames);
    EXPECT_EQ(f.player->frameCount(), c.frames);
    EXPECT_GE(f.player->time(), static_cast<float>(c.frames) / c.rate - 1e-3f);
  }
}

TEST(VideoPlayer, ThePlayheadFollowsTheGameClock) {
  Fixture f;
  f.player->url = MakeVideo(f.dir, "clip.mp4", 30);
  f.player->Play();
  ASSERT_TRUE(StepUntil(f.rt, [&] { return f.player->time() >= 0.5f; }));
  Time::SetTimeScale(0.0f);
  const float pausedAt = f.player->time();
  const int frameAt = f.player->frame();
  for (int i = 0; i < 60; ++i) f.rt.Frame(kStep);
  EXPECT_FLOAT_EQ(f.player->time(), pausedAt);
  EXPECT_EQ(f.player->frame(), frameAt);
  EXPECT_TRUE(f.player->isPlaying());
  Time::SetTimeScale(1.0f);
  // At 15 pictures a second, the picture on show at 0.5 s is the 8th (its time is 7/15 s).
  EXPECT_GE(frameAt, 8);
  EXPECT_LE(frameAt, 9);
  EXPECT_NEAR(Grey(*f.player), (frameAt - 1) * 10, 12);
}

TEST(VideoPlayer, LoopingStartsOverInsteadOfEnding) {
  Fixture f;
  f.player->url = MakeVideo(f.dir, "clip.mp4", 6);
  f.player->isLooping = true;
  f.player->Play();
  bool wrapped = false;
  int last = 0;
  ASSERT_TRUE(StepUntil(f.rt, [&] {
    wrapped = wrapped || (last == 6 && f.player->frame() < 6);
    last = f.player->frame();
    return wrapped && f.player->time() > 1.0f;
  }));
  EXPECT_TRUE(f.player->isPlaying());
  EXPECT_LE(f.player->frame(), f.player->frameCount());
}

TEST(VideoPlayer, StopGoesBackToTheStartAndPlayBeginsAgain) {
  Fixture f;
  f.player->url = MakeVideo(f.dir, "clip.mp4", 12);
  f.player->Play();
  ASSERT_TRUE(StepUntil(f.rt, [&] { return f.player->frame() >= 4; }));
  f.player->Stop();
  EXPECT_FALSE(f.player->isPlaying());
  EXPECT_EQ(f.player->frame(), 0);
  EXPECT_EQ(f.player->time(), 0.0f);
  f.player->Play();
  ASSERT_TRUE(StepUntil(f.rt, [&] { return f.player->frame() > f.player->frameCount(); }));
  EXPECT_EQ(f.player->framesDecoded(), 12);
}

TEST(VideoPlayer, FilesThatAreNotVideosEndAtOnceWithOneError) {
  testing::ScratchDir dir;
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir.file(name), std::ios::binary) << bytes;
    return dir.file(name);
  };
  std::string video = MakeVideo(dir, "good.mp4", 30);
  std::string truncated;
  {
    std::ifstream in(video, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    truncated = write("truncated.mp4", all.substr(0, 200));
  }
  const std::vector<std::string> files = {
      dir.file("missing.mp4"),
      write("empty.mp4", ""),
      write("page.mp4", "<html><body>404 Not Found</body></html>"),
      write("picture.mp4", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)),
      // A playlist would have the decoder open whatever it names: it is not a video container.
      write("playlist.mp4", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + video + "\n#EXT-X-ENDLIST\n"),
      truncated,
  };
  for (const std::string& file : files) {
    Runtime rt;
    auto* player = CreateGameObject("Player")->AddComponent<VideoPlayer>();
    player->url = file;
    testing::LogSince log;
    player->Play();
    ASSERT_TRUE(StepUntil(rt, [&] { return player->frame() > player->frameCount(); })) << file;
    EXPECT_FALSE(player->isPlaying()) << file;
    EXPECT_EQ(player->frameCount(), 0) << file;
    EXPECT_EQ(player->frame(), 1) << file;
    ASSERT_EQ(log.at(LogLevel::Error).size(), 1u) << file;
    EXPECT_NE(log.at(LogLevel::Error)[0].find("cannot be played"), std::string::npos) << log.at(LogLevel::Error)[0];
  }
}

TEST(VideoPlayer, AHiddenPlayerStopsItsWorker) {
  Fixture f;
  f.player->url = MakeVideo(f.dir, "clip.mp4", 30);
  f.player->Play();
  ASSERT_TRUE(StepUntil(f.rt, [&] { return f.player->frame() >= 2; }));
  f.player->gameObject().SetActive(false);
  EXPECT_FALSE(f.player->isPlaying());
  EXPECT_EQ(f.player->frame(), 0);
}

}  // namespace
}  // namespace ml

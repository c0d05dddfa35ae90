// What the promotion tests share: a loopback server whose answers a test sets and whose requests
// it counts, real pictures and videos to serve, and "app runs": a fresh runtime over the same data
// folder, with the once-per-run update checks of every handler kind back at the start.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/files/files_setup.h"
#include "engine/scene/runtime.h"
#include "engine/web/web_engine.h"
#include "platform/files.h"
#include "platform/scene.h"
#include "promo_media/video_encode.h"
#include "promotion/fullscreen_cross_promotion_handler.h"
#include "promotion/more_apps_handler.h"
#include "promotion/native_ads_handler.h"
#include "promotion/self_cross_promotion_handler.h"
#include "promotion/video_cross_promotion_handler.h"
#include "services_test_helpers.h"

namespace ml::promotest {

// Serves what the test puts under each path (404 for anything else) and counts the requests.
class PromoServer {
 public:
  PromoServer() {
    server_.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PromoServer() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  void Put(const std::string& path, std::string body, int status = 200) {
    std::lock_guard lock(mutex_);
    routes_[path] = {std::move(body), status, nullptr};
  }
  // A path answered by a body without end (64 KiB chunks for as long as anyone reads).
  void PutEndless(const std::string& path) {
    std::lock_guard lock(mutex_);
    routes_[path] = {"", 200, [this](httplib::Response& res) {
                       res.set_chunked_content_provider("application/json", [this](std::size_t, httplib::DataSink& s) {
                         std::string chunk(65536, ' ');
                         return !stopping_ && s.write(chunk.data(), chunk.size());
                       });
                     }};
  }
  void Remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    routes_.erase(path);
  }
  int Count(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
  }
  int Total() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& [path, count] : counts_) n += count;
    return n;
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  struct Route {
    std::string body;
    int status = 200;
    std::function<void(httplib::Response&)> custom;
  };
  void Answer(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    ++counts_[req.path];
    auto it = routes_.find(req.path);
    if (it == routes_.end()) {
      res.status = 404;
      res.set_content("<html>404 Not Found</html>", "text/html");
      return;
    }
    if (it->second.custom) return it->second.custom(res);
    res.status = it->second.status;
    res.set_content(it->second.body, "application/octet-stream");
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::map<std::string, int> counts_;
};

// An encoded PNG of a w x h picture in one colour.
inline std::string PngBytes(int w, int h, SDL_Color colour = {200, 80, 40, 255}) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, colour.r, colour.g, colour.b, colour.a));
  std::string out(static_cast<std::size_t>(w) * h * 4 + 4096, '\0');
  SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
  IMG_SavePNG_RW(s, rw, 0);
  out.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return out;
}

// The bytes of a short video (grey pictures) made by our encoder.
inline std::string Mp4Bytes(const testing::ScratchDir& dir, int frames, int rate = 10) {
  std::string path = dir.file("made-" + std::to_string(frames) + "-" + std::to_string(rate) + ".mp4");
  std::string error;
  promo::VideoFormat wanted{.width = 64, .height = 48, .frameRate = rate, .frames = frames};
  EXPECT_TRUE(promo::EncodeVideo(
      path, wanted,
      [](int, Texture& t) {
        t.Fill({0.5f, 0.5f, 0.5f, 1});
      },
      error))
      << error;
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A descriptor text of icon apps: each app as {title, icon path on the server, id}.
struct IconApp {
  std::string title, icon, id;
};
inline std::string IconDescriptor(int version, const std::vector<IconApp>& apps, const PromoServer& server) {
  std::string out = "{\"Version\": " + std::to_string(version) + ", \"AppsList-Android\": [";
  for (std::size_t i = 0; i < apps.size(); ++i)
    out += std::string(i ? ", " : "") + "{\"AppTitle\": \"" + apps[i].title + "\", \"IconUrl\": \"" +
           server.Url(apps[i].icon) + "\", \"Id\": \"" + apps[i].id + "\"}";
  return out + "]}";
}

// One run of the app over a data folder that outlives it.
class AppRun {
 public:
  explicit AppRun(const std::string& dataDir) : previousDir_(Files::PersistentDataPath()) {
    SetPersistentDataPath(dataDir);
    SelfCrossPromotionHandler::_updatesChecked = false;
    FullscreenCrossPromotionHandler::_updatesChecked = false;
    NativeAdsHandler::_updatesChecked = false;
    MoreAppsHandler::_updatesChecked = false;
    VideoCrossPromotionHandler::_updatesChecked = false;
  }
  ~AppRun() { SetPersistentDataPath(previousDir_); }

  // Steps frames until no download has been in flight for a few frames (20 s of wall time at most).
  void Settle() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int quiet = 0;
    while (quiet < 3 && std::chrono::steady_clock::now() < until) {
      rt.Frame(1.0 / 60.0);
      quiet = WebDownloadsInFlight() == 0 ? quiet + 1 : 0;
      if (!quiet) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Frame(1.0 / 60.0);
  }

  Runtime rt;

 private:
  std::string previousDir_;
};

}  // namespace ml::promotest

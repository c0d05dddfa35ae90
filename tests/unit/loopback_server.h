// An HTTP server on 127.0.0.1 for the download tests: the test gives its routes, the server picks
// a free port and runs on a thread of its own until the object goes.
#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace ml::testing {

class HttpOnLoopback {
 public:
  explicit HttpOnLoopback(const std::function<void(httplib::Server&)>& routes) {
    routes(server_);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~HttpOnLoopback() {
    server_.stop();
    thread_.join();
  }
  HttpOnLoopback(const HttpOnLoopback&) = delete;
  HttpOnLoopback& operator=(const HttpOnLoopback&) = delete;
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace ml::testing

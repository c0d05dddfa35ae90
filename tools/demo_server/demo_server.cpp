// The demo server: everything the game's promotion panels and remote settings fetch, served from
// this machine (127.0.0.1 only), so that a newcomer sees every panel filled:
//
//   scripts/demo-server
//   scripts/play --config /tmp/mudlark-demo/demo.toml
//
// It draws the icons and still pictures and encodes the two promotion videos at start, writes a
// config file that points every address of content/app.toml's [promotion] and [remote_settings]
// tables at itself, and serves until stopped.
#include <httplib.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "promo_media/demo_documents.h"
#include "promo_media/promo_art.h"
#include "promo_media/video_encode.h"

namespace {

struct Options {
  int port = 8765;
  std::string out = (std::filesystem::temp_directory_path() / "mudlark-demo").string();
  int version = 1;
};

bool WriteConfig(const std::string& path, const std::string& base, std::string& error) {
  std::ofstream out(path, std::ios::trunc);
  out << ml::promo::DemoConfigToml(base);
  if (!out) error = "cannot write " + path;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App cli{"Serves Mudlark's promotion descriptors, pictures, videos and remote settings on 127.0.0.1.",
               "mudlark-demo-server"};
  cli.add_option("--port", options.port, "port to listen on (0: any free port)")->check(CLI::Range(0, 65535));
  cli.add_option("--out", options.out, "folder for the config file and the encoded videos");
  cli.add_option("--descriptor-version", options.version, "the \"Version\" of every descriptor served")
      ->check(CLI::Range(0, 1000000));
  CLI11_PARSE(cli, argc, argv);

  std::error_code ec;
  std::filesystem::create_directories(options.out, ec);
  std::cout << "mudlark-demo-server: drawing the pictures and encoding the videos...\n" << std::flush;
  std::string error;
  auto media = ml::promo::MakeDemoMedia(options.out, error);
  if (!media) {
    std::cerr << "mudlark-demo-server: " << error << "\n";
    return 1;
  }

  httplib::Server server;
  const int port = options.port == 0 ? server.bind_to_any_port("127.0.0.1") : options.port;
  if (options.port != 0 && !server.bind_to_port("127.0.0.1", port)) {
    std::cerr << "mudlark-demo-server: cannot listen on 127.0.0.1:" << port << " (in use? try --port 0)\n";
    return 1;
  }
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  const auto documents = ml::promo::DemoDocuments(base, options.version);
  server.Get(R"(/.*)", [&](const httplib::Request& req, httplib::Response& res) {
    res.status = 200;
    if (auto it = documents.find(req.path); it != documents.end()) {
      res.set_content(it->second, "application/json");
    } else if (auto m = media->find(req.path); m != media->end()) {
      res.set_content(m->second.bytes, m->second.type.c_str());
    } else {
      res.status = 404;
      res.set_content("not here", "text/plain");
    }
    std::cout << req.method << " " << req.path << " " << res.status << "\n" << std::flush;
  });

  const std::string configPath = (std::filesystem::path(options.out) / "demo.toml").string();
  if (!WriteConfig(configPath, base, error)) {
    std::cerr << "mudlark-demo-server: " << error << "\n";
    return 1;
  }
  std::cout << "mudlark-demo-server: serving " << base << "\n"
            << "Play against it:  scripts/play --config " << configPath << "\n"
            << "(a fresh --data-dir shows the first run; the same one shows the cache)\n"
            << std::flush;
  server.listen_after_bind();
  return 0;
}

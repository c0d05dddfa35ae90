// Downloads against a loopback server: text and bytes, error statuses, refused connections,
// the size and time limits, redirect chains and addresses that are not web addresses; and
// opening URLs.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "engine/scene/runtime.h"
#include "engine/web/url_scheme.h"
#include "engine/web/web_engine.h"
#include "loopback_server.h"
#include "platform/scene.h"
#include "platform/web.h"
#include "services_test_helpers.h"

namespace ml {
namespace {

// Routes are registered while the base is being built, before any member of this class exists, so
// the stop flag is made first and passed in through the private constructor. The handlers hold
// their own shared copies of it: members are destroyed before the base, so a body still being sent
// then can go on reading the flag.
class LoopbackServer : public testing::HttpOnLoopback {
 public:
  LoopbackServer() : LoopbackServer(std::make_shared<std::atomic<bool>>(false)) {}
  ~LoopbackServer() { *stopping_ = true; }  // endless and stalled bodies end, so the server can stop

 private:
  // The handlers copy the pointer while the base is initialised; only afterwards does the member
  // take it by move. Bases come before members, so the capture never sees an emptied pointer.
  explicit LoopbackServer(std::shared_ptr<std::atomic<bool>> stopping)
      : HttpOnLoopback([stopping](httplib::Server& server) {
          server.Get("/descriptor.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"Version": 3})", "application/json");
          });
          server.Get("/icon.png", [](const httplib::Request&, httplib::Response& res) {
            // The length is spelled out because the fifth byte is zero: built from the literal
            // alone, the string would end after four bytes.
            res.set_content(std::string("\x89PNG\0\x01\xff", 7), "image/png");
          });
          server.Get("/moved",
                     [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/descriptor.json"); });
          server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // One byte over the default limit, the smallest body that has to be refused.
            res.set_content(std::string(kWebMaxBodyBytes + 1, 'x'), "application/octet-stream");
          });
          // /hop/N redirects to /hop/N-1; /hop/0 answers.
          server.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // The number in the path is the count of redirects still to come: /hop/3 goes to 2, 1
            // and 0, three redirects before the answer.
            int n = std::stoi(req.matches[1]);
            if (n == 0)
              res.set_content("arrived", "text/plain");
            else
              res.set_redirect("/hop/" + std::to_string(n - 1));
          });
          // A gigabyte announced up front, and one sent without a length, 64 KiB at a time, for as
          // long as anyone reads.
          server.Get("/gigabyte", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(std::size_t{1} << 30, "application/octet-stream",
                                     [](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                       // `length` is what remains of the announced size, so the
                                       // last chunk can't run past it. A failed write returns
                                       // false, which ends the transfer once the client has gone.
                                       std::string chunk(std::min<std::size_t>(length, 65536), 'x');
                                       return sink.write(chunk.data(), chunk.size());
                                     });
          });
          server.Get("/endless", [stopping](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [stopping](std::size_t, httplib::DataSink& sink) {
                                               std::string chunk(65536, 'x');
                                               // The flag is read before each chunk, so a stop
                                               // takes effect at the next call even if the client
                                               // is still reading.
                                               return !*stopping && sink.write(chunk.data(), chunk.size());
                                             });
          });
          // Sends the start of a body and then nothing, until the server stops.
          server.Get("/stall", [stopping](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [stopping](std::size_t offset, httplib::DataSink& sink) {
              // The offset counts the bytes already sent: 0 on the first call, 12 on the second,
              // which then waits. Returning false breaks the body off instead of completing it.
              if (offset == 0) return sink.write("{\"Version\": ", 12);
              while (!*stopping) std::this_thread::sleep_for(std::chrono::milliseconds(5));
              return false;
            });
          });
        }),
        stopping_(std::move(stopping)) {}
  std::shared_ptr<std::atomic<bool>> stopping_;
};

// Runs frames until the request is done (or 10 s of wall time pass).
void RunUntilDone(Runtime& rt, const std::shared_ptr<WebRequest>& request) {
  // The limit is wall time because frames advance the game by 0.02 s for about 1 ms of sleep. On
  // running out this simply returns, so callers have to check the outcome themselves.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!request->isDone() && std::chrono::steady_clock::now() < until) {
    rt.Frame(0.02);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A port with nothing listening: bind a socket to a free port, note it, close it.
std::string RefusedUrl() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port is 0 and the system picks a free one at bind. Nothing ever calls listen,
  // which is why a connection there is refused.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  // Goes in as the size of the buffer; the call then fills in the address with the port that was
  // chosen, in network byte order.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/descriptor.json";
}

TEST(WebGet, DownloadsTextAndBytes) {
  LoopbackServer server;
  Runtime rt;
  auto text = WebGet(server.url("/descriptor.json"));
  auto icon = WebGet(server.url("/icon.png"));
  EXPECT_FALSE(text->isDone()) << "completes on a frame, never inside the call";
  RunUntilDone(rt, text);
  RunUntilDone(rt, icon);
  ASSERT_TRUE(text->isDone());
  EXPECT_EQ(text->error(), "");
  EXPECT_EQ(text->responseCode(), 200);
  EXPECT_EQ(text->text(), R"({"Version": 3})");
  ASSERT_TRUE(icon->isDone());
  // Compared as bytes, so one cut off at the embedded zero would fail here.
  EXPECT_EQ(icon->bytes(), (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0, 1, 0xff}));
}

TEST(WebGet, FollowsRedirects) {
  LoopbackServer server;
  Runtime rt;
  auto r = WebGet(server.url("/moved"));
  RunUntilDone(rt, r);
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->text(), R"({"Version": 3})");
}

TEST(WebGet, ErrorsCarryATextAndTheStatus) {
  LoopbackServer server;
  Runtime rt;
  auto missing = WebGet(server.url("/nothing.json"));
  auto refused = WebGet(RefusedUrl());
  auto notWeb = WebGet("file:///etc/passwd");
  auto huge = WebGet(server.url("/huge"));
  // All four are already started, so their waits overlap; each call still allows its own ten
  // seconds.
  for (auto& r : {missing, refused, notWeb, huge}) RunUntilDone(rt, r);

  EXPECT_EQ(missing->responseCode(), 404);
  EXPECT_EQ(missing->error(), "HTTP 404 Not Found");
  // No response ever came, so there is no status to report, unlike the 404 above.
  EXPECT_EQ(refused->responseCode(), 0);
  // Leaving off the first letter lets the message write the word with or without a capital.
  EXPECT_NE(refused->error().find("onnect"), std::string::npos) << refused->error();
  EXPECT_NE(notWeb->error().find("not an http or https address"), std::string::npos) << notWeb->error();
  EXPECT_TRUE(notWeb->text().empty());
  EXPECT_NE(huge->error().find("larger than 32 MiB"), std::string::npos) << huge->error();
  EXPECT_TRUE(huge->text().empty());
}

TEST(WebGet, TheCallersLimitsBoundSizeAndTime) {
  LoopbackServer server;
  Runtime rt;
  // Each limit has its own route. The endless body passes 256 KiB with its fifth 64 KiB chunk; the
  // stalled one sends only 12 bytes, so just the one-second total can end it.
  const WebLimits small{.maxBodyBytes = 256 * 1024, .connectTimeoutSeconds = 15, .totalTimeoutSeconds = 1};
  auto announced = WebGet(server.url("/gigabyte"), small);
  auto streamed = WebGet(server.url("/endless"), small);
  auto stalled = WebGet(server.url("/stall"), small);
  auto fits = WebGet(server.url("/descriptor.json"), small);
  for (auto& r : {announced, streamed, stalled, fits}) RunUntilDone(rt, r);

  for (auto& r : {announced, streamed}) {
    EXPECT_NE(r->error().find("larger than 256 KiB"), std::string::npos) << r->url() << ": " << r->error();
    EXPECT_TRUE(r->text().empty()) << "nothing of an oversized body is kept";
  }
  EXPECT_NE(stalled->error().find("timed out"), std::string::npos) << stalled->error();
  // The same tight limits leave a 14-byte body alone.
  EXPECT_EQ(fits->error(), "");
}

TEST(WebGet, FollowsAFewRedirectsButNoMore) {
  LoopbackServer server;
  Runtime rt;
  auto three = WebGet(server.url("/hop/3"));
  // One redirect more than the chain above, so the pair pins the limit at exactly three.
  auto four = WebGet(server.url("/hop/4"));
  RunUntilDone(rt, three);
  RunUntilDone(rt, four);
  EXPECT_EQ(three->error(), "");
  EXPECT_EQ(three->text(), "arrived");
  EXPECT_NE(four->error().find("edirect"), std::string::npos) << four->error();
}

TEST(WebGet, CountsTheDownloadsInFlightUntilTheyAreHandedOver) {
  LoopbackServer server;
  // The count is shared by the whole process, so the test compares against its starting value
  // rather than zero.
  int before = WebDownloadsInFlight();
  {
    Runtime rt;
    auto a = WebGet(server.url("/descriptor.json"));
    auto b = WebGet("not a web address");
    EXPECT_EQ(WebDownloadsInFlight(), before + 2) << "a failure is handed over on a frame too";
    RunUntilDone(rt, a);
    RunUntilDone(rt, b);
    EXPECT_EQ(WebDownloadsInFlight(), before);
    // The returned request is dropped at once, yet the download still counts: the tally doesn't
    // depend on the caller keeping it. The stalled body keeps it in flight until the scope closes.
    WebGet(server.url("/stall"));
    EXPECT_EQ(WebDownloadsInFlight(), before + 1);
  }
  EXPECT_EQ(WebDownloadsInFlight(), before) << "a runtime that ends drops what it would have handed over";
}

class Fetcher : public Component {
  ML_COMPONENT(Fetcher)
 public:
  std::string url, got, error;
  bool finished = false;
  // Results are copied out after the wait and `finished` is set last, so whoever sees it true
  // finds the text and error already filled in.
  Routine Fetch() {
    auto request = WebGet(url);
    co_await request;
    got = request->text();
    error = request->error();
    finished = true;
  }
};

TEST(WebGet, ARoutineWaitsForTheDownload) {
  LoopbackServer server;
  Runtime rt;
  auto* fetcher = CreateGameObject("fetcher")->AddComponent<Fetcher>();
  fetcher->url = server.url("/descriptor.json");
  fetcher->StartCoroutine(fetcher->Fetch());
  // The request lives inside the routine, out of the test's reach, so this loop watches the
  // component's flag instead of using the helper.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fetcher->finished && std::chrono::steady_clock::now() < until) {
    rt.Frame(0.02);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(fetcher->finished);
  EXPECT_EQ(fetcher->error, "");
  EXPECT_EQ(fetcher->got, R"({"Version": 3})");
}

TEST(WebGet, ARuntimeEndingMidDownloadIsSafe) {
  LoopbackServer server;
  std::shared_ptr<WebRequest> r;
  {
    Runtime rt;
    // No frame runs before the runtime goes, so this request is never handed over; the shared
    // pointer outside the scope keeps it readable afterwards.
    r = WebGet(server.url("/huge"));
  }
  // The worker finishes into nothing; nothing touches the runtime that is gone.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(r->isDone());
}

TEST(OpenUrl, HeadlessOnlyLogsAndOddSchemesAreRefused) {
  SetHeadless(true);
  testing::LogSince log;
  Application::OpenURL("https://store.mudlark.example/apps/details?id=com.mudlark.offroad");
  Application::OpenURL("market://details?id=com.mudlark.offroad");
  Application::OpenURL("file:///etc/passwd");
  Application::OpenURL("javascript:alert(1)");
  // The scheme is fine here; the space is what gets it refused.
  Application::OpenURL("https://x.example/a b");
  // An exact match, so it also shows that none of the three refused addresses was logged as
  // opened.
  EXPECT_EQ(log.at(LogLevel::Info),
            (std::vector<std::string>{"Open URL: https://store.mudlark.example/apps/details?id=com.mudlark.offroad",
                                      "Open URL: market://details?id=com.mudlark.offroad"}));
  EXPECT_EQ(log.at(LogLevel::Warning).size(), 3u);
}

TEST(UrlScheme, WebAddressesOnly) {
  EXPECT_TRUE(IsWebUrl("http://a.example/x"));
  // Schemes compare without regard to case.
  EXPECT_TRUE(IsWebUrl("HTTPS://a.example"));
  // The scheme alone isn't enough: the two slashes have to follow it.
  EXPECT_FALSE(IsWebUrl("https:a.example"));
  EXPECT_FALSE(IsWebUrl("ftp://a.example/x"));
  EXPECT_FALSE(IsWebUrl("a.example/x"));
  EXPECT_FALSE(IsWebUrl("http://a.example/\n"));
  EXPECT_FALSE(IsWebUrl(""));
  // An address names a host: nothing, or only a port or a user, before the path is no address.
  for (const char* hostless : {"http:///", "http:///x", "https://?q=1", "http://#top", "http://:80/", "http://user@/"})
    EXPECT_FALSE(IsWebUrl(hostless)) << hostless;
  EXPECT_TRUE(IsWebUrl("http://127.0.0.1:8080/app.json"));
  // A user and a port are accepted as long as a host stands between them.
  EXPECT_TRUE(IsWebUrl("https://user@a.example:443"));
}

}  // namespace
}  // namespace ml

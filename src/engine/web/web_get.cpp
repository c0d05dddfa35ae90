// WebGet: the transfer runs on a worker; the main thread looks for its end once a frame and
// completes the request there.
//
// The main thread polls rather than the worker posting its result: a worker that outlives the
// runtime (the game quitting mid-download, a test ending) must never touch it.
#include <atomic>

#include "engine/scene/runtime.h"
#include "engine/web/url_scheme.h"
#include "engine/web/web_engine.h"
#include "engine/web/web_worker.h"
#include "platform/log.h"
#include "platform/web.h"

namespace ml {

namespace {
std::atomic<int> g_inFlight{0};

// Counts one download from its start until its request is finished, or until the runtime that
// would have finished it is gone (the token goes with the queued look), so a later runtime in
// the same process starts from nothing in flight.
struct InFlightToken {
  InFlightToken() { ++g_inFlight; }
  ~InFlightToken() { --g_inFlight; }
  InFlightToken(const InFlightToken&) = delete;
  InFlightToken& operator=(const InFlightToken&) = delete;
};

struct Pending {
  std::shared_ptr<WebRequest> request;
  std::shared_ptr<WebTransfer> transfer;
  std::shared_ptr<InFlightToken> token;
};

void CompleteWhenFinished(Pending p) {
  if (p.transfer->finished.load(std::memory_order_acquire)) {
    p.token.reset();
    p.request->Finish(std::move(p.transfer->body), std::move(p.transfer->error), p.transfer->responseCode);
    return;
  }
  PostToMainThread([p = std::move(p)]() mutable { CompleteWhenFinished(std::move(p)); });
}
}  // namespace

int WebDownloadsInFlight() { return g_inFlight.load(); }

std::shared_ptr<WebRequest> WebGet(const std::string& url) { return WebGet(url, WebLimits{}); }

std::shared_ptr<WebRequest> WebGet(const std::string& url, const WebLimits& limits) {
  auto request = std::make_shared<WebRequest>(url);
  if (!Runtime::HasCurrent()) {
    // No frame loop to finish it on (a tool or a test without a runtime): fail at once rather
    // than leave a request that nothing can complete.
    Log::Error("WebGet without a running game loop: " + url);
    request->Finish("", "no game loop to deliver the download", 0);
    return request;
  }
  auto transfer = std::make_shared<WebTransfer>();
  transfer->url = url;
  transfer->limits = limits;
  if (!IsWebUrl(url)) {
    transfer->error = "not an http or https address: " + url;
    transfer->finished = true;
  } else {
    StartTransfer(transfer);
  }
  // First look at the start of the next frame, so a request always completes on a frame.
  Pending p{request, std::move(transfer), std::make_shared<InFlightToken>()};
  PostToMainThread([p = std::move(p)]() mutable { CompleteWhenFinished(std::move(p)); });
  return request;
}

}  // namespace ml

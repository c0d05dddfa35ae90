// WebGet: the transfer runs on a worker; the main thread looks for its end once a frame and
// completes the request there.
//
// The main thread polls rather than the worker posting its result: a worker that outlives the
// runtime (the game quitting mid-download, a test ending) must never touch it.
#include "engine/scene/runtime.h"
#include "engine/web/url_scheme.h"
#include "engine/web/web_worker.h"
#include "platform/log.h"
#include "platform/web.h"

namespace ml {

namespace {
void CompleteWhenFinished(std::shared_ptr<WebRequest> request, std::shared_ptr<WebTransfer> transfer) {
  if (transfer->finished.load(std::memory_order_acquire)) {
    request->Finish(std::move(transfer->body), std::move(transfer->error), transfer->responseCode);
    return;
  }
  PostToMainThread([request = std::move(request), transfer = std::move(transfer)]() mutable {
    CompleteWhenFinished(std::move(request), std::move(transfer));
  });
}
}  // namespace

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
  PostToMainThread([request, transfer]() mutable { CompleteWhenFinished(std::move(request), std::move(transfer)); });
  return request;
}

}  // namespace ml

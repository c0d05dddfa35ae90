// Mudlark platform seam: the web.
//
// WebGet downloads an http(s) address in the background; a routine waits for it and then reads
// the body as text or bytes, or the error text:
//
//   auto request = WebGet(configFileUrl);
//   co_await request;
//   if (!request->error().empty()) { Log::Error("WWW error: " + request->error()); co_return; }
//   std::string body = request->text();
//
// The transfer runs on a worker thread; the request completes on the main thread, at the start
// of a frame, so game code never sees another thread. Errors are transport failures (no
// connection, time-outs, a body over the size limit, an address that is not http or https) and
// HTTP statuses of 400 and above; for an error status the body is still there.
//
// Every download is bounded, since the server may be anyone's: http and https only (redirects
// too, at most 3 of them), a stall of 30 s without a byte ends it, and the WebLimits of the call
// cap the body, the connection and the whole transfer. A caller that knows what it fetches
// tightens them (a descriptor of a few kilobytes has no business being 1 GB):
//
//   auto icon = WebGet(item.IconUrl, WebLimits{.maxBodyBytes = 4 * 1024 * 1024, .totalTimeoutSeconds = 60});
//
// Application::OpenURL opens a page in the browser or the store app. Headless runs only log
// "Open URL: <url>"; windowed runs also hand it to the desktop. Addresses other than http, https
// and the store app's "market" scheme are refused (logged, nothing opened).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/async.h"

namespace ml {

class WebRequest : public AsyncOperation {
 public:
  explicit WebRequest(std::string url) : url_(std::move(url)) {}

  const std::string& url() const { return url_; }
  // The body (empty until done). text() is the bytes as they came, read as UTF-8 text.
  const std::string& text() const { return body_; }
  std::vector<std::uint8_t> bytes() const { return {body_.begin(), body_.end()}; }
  // Empty when the download succeeded.
  const std::string& error() const { return error_; }
  // The HTTP status (200, 404, ...); 0 when no response arrived.
  long responseCode() const { return responseCode_; }

  // Engine side: fills in the result and completes (main thread only).
  void Finish(std::string body, std::string error, long responseCode);

 private:
  std::string url_;
  std::string body_;
  std::string error_;
  long responseCode_ = 0;
};

// What one download may take. The defaults suit pictures and videos; a small document from a
// server that must never hold the game up (remote settings) asks for less.
struct WebLimits {
  std::size_t maxBodyBytes = 32u * 1024u * 1024u;  // a larger body is an error, and is dropped
  double connectTimeoutSeconds = 15;               // name lookup and connection
  double totalTimeoutSeconds = 0;                  // the whole transfer; 0 = no limit
};

// Starts a download of `url` (GET, no extra headers). Never returns null. Whatever the limits, a
// transfer slower than 1 byte/s for 30 s is abandoned.
std::shared_ptr<WebRequest> WebGet(const std::string& url);
std::shared_ptr<WebRequest> WebGet(const std::string& url, const WebLimits& limits);

namespace Application {
void OpenURL(const std::string& url);
}  // namespace Application

// `base` with `key`=`value` appended to its query ('?' or '&'), the value percent-encoded, so an
// id from a download can never change the rest of the address.
std::string UrlWithQuery(const std::string& base, const std::string& key, const std::string& value);

// Addresses from content/app.toml:
// the store's details page of `packageId` (query key `id`);
std::string StoreDetailsPageUrl(const std::string& packageId);
// the store's page of the publisher (query key `id` = the developer id);
std::string StoreDeveloperPageUrl();
// the privacy policy document.
std::string PrivacyPolicyUrl();

}  // namespace ml

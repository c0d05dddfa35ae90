/*
 * Runs downloads with libcurl on a small pool of threads. StartTransfer queues a transfer, Loop
 * takes it off the queue, and Run performs it, collecting the body and any error through libcurl's
 * callbacks. While a transfer runs only its worker writes the result; storing `finished` publishes
 * it to the main thread. ShutdownWeb drops what is queued, aborts what is running and joins the
 * threads, after which downloads may start again.
 */
#include "engine/web/web_worker.h"

#include <curl/curl.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/threads/worker_threads.h"
#include "engine/web/web_engine.h"

namespace ml {

namespace {
// Enough for the few promotion files a scene fetches at once, without a thread per download
// (fewer with `--threads`).
constexpr int kWorkers = 4;

// Lives on Run's stack for one transfer and reaches each callback as its user pointer.
struct TransferContext {
  WebTransfer* transfer;
  const std::atomic<bool>* abort;
  bool tooLarge = false;
  std::string reason;  // reason phrase of the last status line
};

// libcurl may call this many times per download. Counting the bytes as they arrive enforces the
// limit even when the server announces no length.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* ctx = static_cast<TransferContext*>(user);
  std::size_t n = size * count;
  if (ctx->transfer->body.size() + n > ctx->transfer->limits.maxBodyBytes) {
    ctx->tooLarge = true;
    return 0;  // stops the transfer
  }
  ctx->transfer->body.append(data, n);
  return n;
}

// Keeps the reason phrase of the final status line ("HTTP/1.1 404 Not Found" -> "Not Found").
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* ctx = static_cast<TransferContext*>(user);
  std::string line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    std::size_t code = line.find(' ');
    std::size_t reason = code == std::string::npos ? std::string::npos : line.find(' ', code + 1);
    ctx->reason = reason == std::string::npos ? "" : line.substr(reason + 1);
    while (!ctx->reason.empty() && (ctx->reason.back() == '\r' || ctx->reason.back() == '\n')) ctx->reason.pop_back();
  }
  return size * count;
}

// "32 MiB", "64 KiB" or "1000 bytes": the size limit as a person would write it.
std::string SizeText(std::size_t bytes) {
  constexpr std::size_t kKiB = 1024, kMiB = 1024 * 1024;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// Rounds to the nearest millisecond: 0.0015 s gives 2.
long Milliseconds(double seconds) { return seconds <= 0 ? 0L : static_cast<long>(seconds * 1000.0 + 0.5); }

// A nonzero return makes libcurl abandon the transfer; this is how Shutdown reaches a download in
// progress.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* ctx = static_cast<TransferContext*>(user);
  return ctx->abort->load() ? 1 : 0;
}

void Run(WebTransfer& t, const std::atomic<bool>& abort) {
  CURL* curl = curl_easy_init();
  if (!curl) {
    t.error = "cannot start a download";
    return;
  }
  TransferContext ctx{&t, &abort, false, {}};
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, t.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kWebMaxRedirects);
  // Keeps libcurl from using signals for timeouts, which is unsuitable in a process with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(t.limits.connectTimeoutSeconds));
  // Left unset, libcurl has no limit on the total time; the stall limit below still applies.
  if (t.limits.totalTimeoutSeconds > 0)
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, Milliseconds(t.limits.totalTimeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kWebStallSeconds);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.limits.maxBodyBytes));
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Mudlark/" MUDLARK_VERSION);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &ctx);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &ctx);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &ctx);
  // Without this libcurl never calls OnProgress, and Shutdown would have to wait for running
  // downloads to end by themselves.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

  CURLcode rc = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &t.responseCode);
  // Checked first because a refusal by OnBody comes back from libcurl as a mere write error, which
  // would hide the real reason.
  if (ctx.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    t.error = "the download is larger than " + SizeText(t.limits.maxBodyBytes);
    t.body.clear();
  } else if (rc != CURLE_OK) {
    // libcurl does not fill the buffer for every failure, so the general text for the code stands
    // in.
    t.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
  } else if (t.responseCode >= 400) {
    // An HTTP error status is still a completed transfer to libcurl, so it is turned into an error
    // here, such as "HTTP 404 Not Found". The body received stays.
    t.error = "HTTP " + std::to_string(t.responseCode) + (ctx.reason.empty() ? "" : " " + ctx.reason);
  }
  curl_easy_cleanup(curl);
}

class WorkerPool {
 public:
  WorkerPool() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~WorkerPool() { Shutdown(); }

  // Called on the thread that starts the download. During a shutdown the transfer is finished at
  // once with an error, so its request still completes.
  void Add(std::shared_ptr<WebTransfer> t) {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      t->error = "the game is shutting down";
      t->finished = true;
      return;
    }
    queue_.push_back(std::move(t));
    // Threads are made on demand: only when none is idle and the limit is not reached.
    if (threads_.size() < static_cast<std::size_t>(WorkerThreads(kWorkers)) && idle_ == 0)
      threads_.emplace_back([this] { Loop(); });
    cv_.notify_one();
  }

  void Shutdown() {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      stopping_ = true;
      abort_ = true;
      queue_.clear();
    }
    cv_.notify_all();
    // Joined without holding mutex_, since a waiting worker needs it to wake and leave Loop. Until
    // then stopping_ stays true, so Add cannot change threads_ during the joins.
    for (auto& t : threads_) t.join();
    threads_.clear();
    // Every worker is gone: a later run in the same process (another engine start, as tests make)
    // may download again.
    std::lock_guard lock(mutex_);
    stopping_ = false;
    abort_ = false;
  }

 private:
  void Loop() {
    for (;;) {
      std::shared_ptr<WebTransfer> t;
      {
        std::unique_lock lock(mutex_);
        ++idle_;
        cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        --idle_;
        if (stopping_) return;
        t = std::move(queue_.front());
        queue_.pop_front();
      }
      Run(*t, abort_);
      // The release store pairs with the acquire load on the main thread: whoever sees true also
      // sees the complete body, error and response code. Nothing may write to the transfer after
      // it.
      t->finished.store(true, std::memory_order_release);
    }
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::shared_ptr<WebTransfer>> queue_;
  std::vector<std::thread> threads_;
  int idle_ = 0;
  bool stopping_ = false;
  std::atomic<bool> abort_{false};
};

// Made on first use, so curl_global_init has run before any worker exists.
WorkerPool& Pool() {
  static WorkerPool pool;
  return pool;
}
}  // namespace

void StartTransfer(std::shared_ptr<WebTransfer> transfer) { Pool().Add(std::move(transfer)); }

void ShutdownWeb() { Pool().Shutdown(); }

}  // namespace ml

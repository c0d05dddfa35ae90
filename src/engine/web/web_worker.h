// The worker threads that run downloads with libcurl.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace ml {

// What a worker hands back; `finished` is set last, after every other member.
struct WebTransfer {
  std::string url;
  std::size_t maxBytes = 0;      // body cap
  long timeoutMilliseconds = 0;  // whole transfer
  std::string body;
  std::string error;
  long responseCode = 0;
  std::atomic<bool> finished{false};
};

// Queues a transfer on the worker pool (started on first use).
void StartTransfer(std::shared_ptr<WebTransfer> transfer);

}  // namespace ml

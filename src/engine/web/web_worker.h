// The worker threads that run downloads with libcurl.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/web.h"

namespace ml {

// What a worker hands back; `finished` is set last, after every other member.
struct WebTransfer {
  std::string url;
  WebLimits limits;
  std::string body;
  std::string error;
  long responseCode = 0;
  std::atomic<bool> finished{false};
};

// Queues a transfer on the worker pool (started on first use).
void StartTransfer(std::shared_ptr<WebTransfer> transfer);

}  // namespace ml

/*
 * Stores a download's outcome in the request before calling Complete.
 */
#include "platform/web.h"

namespace ml {

void WebRequest::Finish(std::string body, std::string error, long responseCode) {
  body_ = std::move(body);
  error_ = std::move(error);
  responseCode_ = responseCode;
  Complete();
}

}  // namespace ml

/*
 * Appends calls to one vector and hands out copies of it. Each method holds the mutex for its
 * whole body, so a test can walk a returned list while server threads go on recording.
 */
#include "tools/backend/http/HttpRequestLog.h"

namespace backend {

void HttpRequestLog::record(HttpCall call) {
  std::lock_guard lock(mutex_);
  entries_.push_back(std::move(call));
}

std::vector<HttpCall> HttpRequestLog::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::vector<HttpCall> HttpRequestLog::entriesFor(const std::string& path) const {
  std::lock_guard lock(mutex_);
  std::vector<HttpCall> out;
  for (const auto& call : entries_) {
    if (call.path == path) out.push_back(call);
  }
  return out;
}

std::size_t HttpRequestLog::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

void HttpRequestLog::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace backend

#pragma once

// Every request the HTTP stand-in received, in arrival order, as handlers saw
// it (service, method, path, query, form, files, headers, body), so tests check
// what the client sent. Thread-safe.

#include <mutex>
#include <string>
#include <vector>

#include "tools/backend/http/HttpExchange.h"

namespace backend {

class HttpRequestLog {
 public:
  void record(HttpCall call);
  std::vector<HttpCall> entries() const;
  // The entries whose path is `path`.
  std::vector<HttpCall> entriesFor(const std::string& path) const;
  std::size_t size() const;
  void clear();

 private:
  mutable std::mutex mutex_;  // guards entries_
  std::vector<HttpCall> entries_;
};

}  // namespace backend

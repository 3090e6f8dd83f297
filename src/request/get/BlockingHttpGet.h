#pragma once

// BlockingHttpGet: one plain GET that blocks its calling thread until the
// reply is in or the time-out passes, on libcurl's easy interface (the
// platform's HttpRequest reports on the main queue, which a caller blocked on
// the main thread or on a worker could not wait for). Any thread; the body is
// bounded like the platform's replies (32 MiB). Failures are values: no reply
// leaves `arrived` false. An instance fetches a series of URLs on one thread
// through one libcurl handle, which keeps its connection between them.

#include <string>

struct BlockingHttpReply {
  bool arrived = false;  // a response came, whatever its status
  long status = 0;
  std::string body;
};

class BlockingHttpGet {
 public:
  static constexpr std::size_t kMaxBodyBytes = 32u * 1024 * 1024;

  BlockingHttpGet();
  ~BlockingHttpGet();
  BlockingHttpGet(const BlockingHttpGet&) = delete;
  BlockingHttpGet& operator=(const BlockingHttpGet&) = delete;

  // One GET through this instance's handle; sends the URL exactly as given.
  BlockingHttpReply fetch(const std::string& url, double timeOutSeconds);

  // One GET on a handle of its own.
  static BlockingHttpReply get(const std::string& url, double timeOutSeconds);

 private:
  void* easy_;  // the CURL handle, kept with its connection cache
};

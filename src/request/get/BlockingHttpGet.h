#pragma once

// BlockingHttpGet: one plain GET that blocks its calling thread until the
// reply is in or the time-out passes, on libcurl's easy interface (the
// platform's HttpRequest reports on the main queue, which a caller blocked on
// the main thread or on a worker could not wait for). Any thread; the body is
// bounded like the platform's replies (32 MiB). Failures are values: no reply
// leaves `arrived` false.

#include <string>

struct BlockingHttpReply {
  bool arrived = false;  // a response came, whatever its status
  long status = 0;
  std::string body;
};

class BlockingHttpGet {
 public:
  static constexpr std::size_t kMaxBodyBytes = 32u * 1024 * 1024;

  // Sends the URL exactly as given.
  static BlockingHttpReply get(const std::string& url, double timeOutSeconds);
};

#pragma once

// RequestLog: entries of the request log (SVHLogFile) of the signed-in user
// and today. The log object is kept between entries and made again when the
// user or the wall-clock second changes (so always within the day), so an
// entry does not look for the day's file anew. Thread-safe.

#include <string_view>

class RequestLog {
 public:
  // SVHLogFile::WriteLogFileString on the log of the signed-in user and today.
  static void write(std::string_view text);
};

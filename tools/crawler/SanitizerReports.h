#pragma once

// SanitizerReports: finds the reports of AddressSanitizer, LeakSanitizer and
// UndefinedBehaviorSanitizer in a program's output, fed in pieces as it
// comes. A report printed while the program exits, or on a worker thread,
// may be cut short, or lost from the exit code, when the exiting thread ends
// the process first: its first line is enough to know one was printed. The
// sanitizers' warnings (an ignored no-return call, a failed allocation the
// program may answer) are not reports.
//
// A plain value; one owner.

#include <string>
#include <string_view>

namespace crawl {

class SanitizerReports {
 public:
  // Whether `line` (one line of output, without its newline) begins or
  // sums up a sanitizer's report.
  static bool isReportLine(std::string_view line);

  // Takes the next piece of output; a line may be split over pieces.
  void feed(std::string_view output);
  // Takes a last line that ended without a newline.
  void finish();

  bool found() const { return !first_.empty(); }
  // The first report line seen, or empty.
  const std::string& first() const { return first_; }

 private:
  void takeLine(std::string_view line);

  std::string partial_;  // the output after the last newline
  std::string first_;
};

}  // namespace crawl

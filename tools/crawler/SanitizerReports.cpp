#include "tools/crawler/SanitizerReports.h"

#include <algorithm>
#include <cctype>

namespace crawl {
namespace {

// A line longer than this is kept only in its first part: a report line is short.
constexpr std::size_t kLongestLine = 4096;

// AddressSanitizer's banner, printed before the report itself.
constexpr std::string_view kBanner = "=================================================================";

bool hasDigitsEndingAt(std::string_view text, std::size_t end) {
  std::size_t digits = 0;
  while (end > 0 && std::isdigit(static_cast<unsigned char>(text[end - 1]))) {
    --end;
    ++digits;
  }
  return digits > 0;
}

// "file.cpp:12:5: runtime error: ..." (the column may be missing).
bool isRuntimeError(std::string_view line) {
  const auto at = line.find(": runtime error: ");
  if (at == std::string_view::npos || !hasDigitsEndingAt(line, at)) return false;
  std::size_t start = at;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(line[start - 1]))) --start;
  return start > 0 && line[start - 1] == ':';
}

}  // namespace

bool SanitizerReports::isReportLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line == kBanner) return true;
  for (const std::string_view marker : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                        "ERROR: UndefinedBehaviorSanitizer", "Sanitizer:DEADLYSIGNAL",
                                        "SUMMARY: AddressSanitizer", "SUMMARY: LeakSanitizer",
                                        "SUMMARY: UndefinedBehaviorSanitizer"}) {
    if (line.find(marker) != std::string_view::npos) return true;
  }
  return isRuntimeError(line);
}

void SanitizerReports::feed(std::string_view output) {
  for (;;) {
    const auto end = output.find('\n');
    if (end == std::string_view::npos) break;
    if (partial_.empty()) {
      takeLine(output.substr(0, end));
    } else {
      partial_.append(output.substr(0, std::min(end, kLongestLine)));
      takeLine(partial_);
      partial_.clear();
    }
    output.remove_prefix(end + 1);
  }
  if (partial_.size() < kLongestLine) partial_.append(output.substr(0, kLongestLine - partial_.size()));
}

void SanitizerReports::finish() {
  if (!partial_.empty()) takeLine(partial_);
  partial_.clear();
}

void SanitizerReports::takeLine(std::string_view line) {
  // The banner says less than the line naming the fault, which follows it.
  if ((first_.empty() || first_ == kBanner) && isReportLine(line)) first_ = std::string(line.substr(0, kLongestLine));
}

}  // namespace crawl

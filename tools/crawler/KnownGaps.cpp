/*
 * Turns a text table of excused faults into entries and looks them up by screen class and control.
 * One malformed line rejects the whole table, and lookup marks the entry it used even through a
 * const object.
 */
#include "tools/crawler/KnownGaps.h"

#include <fmt/format.h>

#include "tools/crawler/TableLines.h"

namespace crawl {

namespace {

// Only a final '*' is a wildcard: "tap*" matches "tap Button", "*" matches any text, and "a*b"
// matches only itself.
bool matchesPattern(const std::string& pattern, const std::string& text) {
  if (pattern.ends_with('*')) return text.starts_with(pattern.substr(0, pattern.size() - 1));
  return pattern == text;
}

}  // namespace

rt::Result<KnownGaps> KnownGaps::read(const std::string& path) {
  auto text = readTableText(path);
  if (!text.ok()) return text.status();
  auto gaps = parse(*text);
  // parse() knows line numbers but not the file, so the path is added here.
  if (!gaps.ok()) return rt::Status::Error("crawler", 1, path + ": " + gaps.status().message());
  return gaps;
}

rt::Result<KnownGaps> KnownGaps::parse(const std::string& text) {
  KnownGaps gaps;
  for (const auto& line : tableLines(text, 4)) {
    const auto& fields = line.fields;
    // The count is tested first because the indexing after it relies on four fields.
    if (fields.size() != 4 || fields[0].empty() || fields[1].empty() || fields[3].empty() ||
        fields[2].size() != 1 || fields[2].find_first_of("abc") != 0) {
      return rt::Status::Error(
          "crawler", 2,
          fmt::format("line {} is no entry \"<screen> | <control> | <a, b or c> | <why>\": {}", line.number,
                      line.content));
    }
    gaps.entries_.push_back({fields[0], fields[1], fields[2][0], fields[3], line.number});
  }
  return gaps;
}

const KnownGap* KnownGaps::match(const std::string& screenClass, const std::string& control) const {
  // The first match in table order wins, so a narrow entry must stand above a broader one to be
  // met.
  for (const auto& entry : entries_) {
    if ((entry.screen == "*" || entry.screen == screenClass) && matchesPattern(entry.control, control)) {
      entry.met = true;
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace crawl

#include "tools/crawler/KnownGaps.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace crawl {

namespace {

std::string trimmed(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  const auto end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

bool matchesPattern(const std::string& pattern, const std::string& text) {
  if (pattern.ends_with('*')) return text.starts_with(pattern.substr(0, pattern.size() - 1));
  return pattern == text;
}

}  // namespace

rt::Result<KnownGaps> KnownGaps::read(const std::string& path) {
  std::ifstream in(path);
  if (!in) return rt::Status::Error("crawler", 1, "cannot read the table " + path);
  std::stringstream text;
  text << in.rdbuf();
  auto gaps = parse(text.str());
  if (!gaps.ok()) return rt::Status::Error("crawler", 1, path + ": " + gaps.status().message());
  return gaps;
}

rt::Result<KnownGaps> KnownGaps::parse(const std::string& text) {
  KnownGaps gaps;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::string content = trimmed(line);
    if (content.empty() || content.front() == '#') continue;
    std::vector<std::string> fields;
    std::size_t begin = 0;
    for (int i = 0; i < 3; ++i) {
      const auto bar = content.find(" | ", begin);
      if (bar == std::string::npos) break;
      fields.push_back(trimmed(content.substr(begin, bar - begin)));
      begin = bar + 3;
    }
    fields.push_back(trimmed(content.substr(begin)));
    if (fields.size() != 4 || fields[0].empty() || fields[1].empty() || fields[3].empty() ||
        fields[2].size() != 1 || fields[2].find_first_of("abc") != 0) {
      return rt::Status::Error(
          "crawler", 2,
          fmt::format("line {} is no entry \"<screen> | <control> | <a, b or c> | <why>\": {}", number, content));
    }
    gaps.entries_.push_back({fields[0], fields[1], fields[2][0], fields[3], number});
  }
  return gaps;
}

const KnownGap* KnownGaps::match(const std::string& screenClass, const std::string& control) const {
  for (const auto& entry : entries_) {
    if ((entry.screen == "*" || entry.screen == screenClass) && matchesPattern(entry.control, control)) {
      entry.met = true;
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace crawl

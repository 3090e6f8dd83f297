/*
 * Turns a table file into numbered entries: readTableText loads the text and tableLines cuts it
 * into trimmed fields. Whether an entry has the right fields is left to the caller.
 */
#include "tools/crawler/TableLines.h"

#include <fstream>
#include <sstream>

namespace crawl {

namespace {

// The carriage return is trimmed too, so files with Windows line ends read the same.
std::string trimmed(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  const auto end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

}  // namespace

rt::Result<std::string> readTableText(const std::string& path) {
  std::ifstream in(path);
  if (!in) return rt::Status::Error("crawler", 1, "cannot read the table " + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<TableLine> tableLines(const std::string& text, std::size_t fieldCount) {
  std::vector<TableLine> lines;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Counted before comments and blanks are skipped, so the number is the line's place in the
    // file.
    ++number;
    TableLine entry{number, trimmed(line), {}};
    if (entry.content.empty() || entry.content.front() == '#') continue;
    std::size_t begin = 0;
    // Stops one short of fieldCount: with 3, "A | c | x | y" gives "A", "c" and "x | y". Too few
    // separators give fewer fields, so callers must check the size.
    while (entry.fields.size() + 1 < fieldCount) {
      const auto bar = entry.content.find(" | ", begin);
      if (bar == std::string::npos) break;
      entry.fields.push_back(trimmed(entry.content.substr(begin, bar - begin)));
      begin = bar + 3;
    }
    entry.fields.push_back(trimmed(entry.content.substr(begin)));
    lines.push_back(std::move(entry));
  }
  return lines;
}

}  // namespace crawl

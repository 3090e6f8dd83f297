#include "tools/crawler/UnopenedScreens.h"

#include <fstream>
#include <map>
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

}  // namespace

rt::Result<UnopenedScreens> UnopenedScreens::read(const std::string& path) {
  std::ifstream in(path);
  if (!in) return rt::Status::Error("crawler", 1, "cannot read the table " + path);
  std::stringstream text;
  text << in.rdbuf();
  auto table = parse(text.str());
  if (!table.ok()) return rt::Status::Error("crawler", 1, path + ": " + table.status().message());
  return table;
}

rt::Result<UnopenedScreens> UnopenedScreens::parse(const std::string& text) {
  UnopenedScreens table;
  std::map<std::string, int> lines;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::string content = trimmed(line);
    if (content.empty() || content.front() == '#') continue;
    const auto first = content.find(" | ");
    const auto second = first == std::string::npos ? first : content.find(" | ", first + 3);
    UnopenedScreen entry;
    if (second != std::string::npos) {
      entry = {trimmed(content.substr(0, first)), 0, trimmed(content.substr(second + 3)), number};
      const std::string reason = trimmed(content.substr(first + 3, second - first - 3));
      if (reason == "a" || reason == "c") entry.reason = reason[0];
    }
    if (entry.reason == 0 || entry.screen.empty() || entry.why.empty() ||
        entry.screen.find_first_of(" |") != std::string::npos) {
      return rt::Status::Error(
          "crawler", 2, fmt::format("line {} is no entry \"<screen class> | <a or c> | <why>\": {}", number, content));
    }
    if (auto [at, added] = lines.emplace(entry.screen, number); !added) {
      return rt::Status::Error("crawler", 2,
                               fmt::format("line {} names {} again (line {})", number, entry.screen, at->second));
    }
    table.entries_.push_back(std::move(entry));
  }
  return table;
}

std::vector<std::string> coverageFaults(const std::set<std::string>& census, const std::set<std::string>& seen,
                                        const UnopenedScreens& table) {
  std::set<std::string> listed;
  for (const auto& entry : table.entries()) listed.insert(entry.screen);
  std::vector<std::string> faults;
  for (const auto& screen : census) {
    if (!seen.count(screen) && !listed.count(screen))
      faults.push_back(screen + ": no crawl visited it, and the table of unopened screens does not name it");
  }
  for (const auto& entry : table.entries()) {
    if (!census.count(entry.screen)) {
      faults.push_back(fmt::format("line {}: {} is no screen the client makes (stale entry)", entry.line,
                                   entry.screen));
    } else if (seen.count(entry.screen)) {
      faults.push_back(fmt::format("line {}: {} was visited by a crawl (stale entry)", entry.line, entry.screen));
    }
  }
  return faults;
}

}  // namespace crawl

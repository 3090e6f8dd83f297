/*
 * Loads the table of screens that no crawl is expected to visit and checks it against what the
 * crawls saw. read adds file handling to parse, which stops at the first bad line, so a table that
 * loads has well-formed entries with no screen named twice. coverageFaults then compares in both
 * directions: screens without an entry or a visit, and entries without a need.
 */
#include "tools/crawler/UnopenedScreens.h"

#include <map>

#include <fmt/format.h>

#include "tools/crawler/TableLines.h"

namespace crawl {

rt::Result<UnopenedScreens> UnopenedScreens::read(const std::string& path) {
  auto text = readTableText(path);
  if (!text.ok()) return text.status();
  auto table = parse(*text);
  // Puts the path in front, since parse knows just the text and its line numbers.
  if (!table.ok()) return rt::Status::Error("crawler", 1, path + ": " + table.status().message());
  return table;
}

rt::Result<UnopenedScreens> UnopenedScreens::parse(const std::string& text) {
  UnopenedScreens table;
  std::map<std::string, int> lines;
  for (const auto& line : tableLines(text, 3)) {
    const auto& fields = line.fields;
    UnopenedScreen entry;
    if (fields.size() == 3) {
      // Reason starts as 0 here, not the struct's 'c', so a letter other than a or c is noticed
      // below.
      entry = {fields[0], 0, fields[2], line.number};
      if (fields[1] == "a" || fields[1] == "c") entry.reason = fields[1][0];
    }
    // A line with too few fields leaves the entry at its defaults, whose reason is 'c'; it is the
    // empty screen name that rejects it.
    if (entry.reason == 0 || entry.screen.empty() || entry.why.empty() ||
        entry.screen.find_first_of(" |") != std::string::npos) {
      return rt::Status::Error("crawler", 2,
                               fmt::format("line {} is no entry \"<screen class> | <a or c> | <why>\": {}",
                                           line.number, line.content));
    }
    // emplace leaves the first line number in place, so the message can point to both lines.
    if (auto [at, added] = lines.emplace(entry.screen, line.number); !added) {
      return rt::Status::Error("crawler", 2,
                               fmt::format("line {} names {} again (line {})", line.number, entry.screen, at->second));
    }
    table.entries_.push_back(std::move(entry));
  }
  return table;
}


// For a census of A, B, C with A seen and a table of A, C, D, the first loop reports B, and the
// second reports A as visited and D as unknown; C is in order.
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
    // Tested before the visit, so an entry yields one fault at most, even if a crawl saw a class
    // outside the census.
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

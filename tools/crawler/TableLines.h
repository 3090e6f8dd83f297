#pragma once

// The crawler's tables (known-gaps.table, unopened-screens.table): a file
// of entries one a line, fields separated by " | ", blank lines and lines
// starting with '#' left out. readTableText reads the file; tableLines
// splits its entries into their fields, trimmed, the last field taking the
// rest of the line (a reason may hold " | " itself).

#include <cstddef>
#include <string>
#include <vector>

#include "platform/runtime/core/Status.h"

namespace crawl {

struct TableLine {
  int number = 0;                   // from 1
  std::string content;              // the whole entry, trimmed
  std::vector<std::string> fields;  // at most `fieldCount`
};

rt::Result<std::string> readTableText(const std::string& path);
std::vector<TableLine> tableLines(const std::string& text, std::size_t fieldCount);

}  // namespace crawl

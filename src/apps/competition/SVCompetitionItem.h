#pragma once

// SVCompetitionItem: one competition as the result panel and the in-app
// browser know it: its id and its name.

#include <cstdint>
#include <string>

struct SVCompetitionItem {
  std::int64_t compId = 0;
  std::string name;
};

/*
 * Makes the desk's built-in entries from their constant descriptions and keeps the app-centre
 * entry last in a list.
 */
#include "apps/desk/DeskEntries.h"

#include <algorithm>
#include <string>

namespace desk {

std::shared_ptr<People> builtInPeople(const BuiltInEntry& entry) {
  auto people = People::create();
  people->appName = entry.appName;
  people->normalImage = entry.normalImage;
  people->indicate = entry.indicate;
  people->AppFrom = People::kPersonal;
  people->indexNum = 1;
  people->usable = 1;
  return people;
}

void moveMoreToEnd(std::vector<std::shared_ptr<People>>& list) {
  auto more = std::find_if(list.begin(), list.end(), [](const auto& p) { return p && p->indicate == kMore; });
  if (more == list.end()) return;
  // Rotating by one moves the entry without disturbing the rest: [A, more, B, C] becomes [A, B, C,
  // more].
  std::rotate(more, more + 1, list.end());
}

}  // namespace desk

/*
 * Converts a mixed model list into desk entries, trying each element as one of two app types and
 * copying the matching fields through a shared template. The result keeps the list's order.
 */
#include "apps/appcentre/AppEntries.h"

#include "apps/appcentre/SVModelAppCenter.h"
#include "apps/appcentre/SVModelNewApp.h"
#include "platform/runtime/values/JsonValue.h"

namespace appsystem {
namespace {

// An absent field becomes empty text.
std::string text(const SVField& field) { return field ? rt::stringValue(*field) : std::string(); }

// A template because both app models offer the same field names; a new model needs all six.
template <typename App>
std::shared_ptr<People> entryOf(const App& app) {
  auto people = People::create();
  people->icon = text(app.icon);
  people->appId = text(app.appId);
  people->type = text(app.type);
  people->url = text(app.url);
  people->appName = text(app.appName);
  people->intro = text(app.intro);
  return people;
}

}  // namespace

std::vector<std::shared_ptr<People>> peopleFromApps(const SVModels& list) {
  std::vector<std::shared_ptr<People>> entries;
  for (const auto& item : list.items()) {
    // A null element fails both casts and is skipped like a foreign type.
    if (auto app = std::dynamic_pointer_cast<SVModelNewApp>(item)) {
      entries.push_back(entryOf(*app));
    } else if (auto centreApp = std::dynamic_pointer_cast<SVModelAppCenter>(item)) {
      entries.push_back(entryOf(*centreApp));
    }
  }
  return entries;
}

}  // namespace appsystem

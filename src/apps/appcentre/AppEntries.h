#pragma once

// Desk entries (People) made from the apps of a list reply: "icon", "appId",
// "type", "url", "appName" and "intro" copied as text (a numeric id becomes
// its decimal text, so that the store compares ids as text), every other
// field at its default. Elements that are not apps are left out.

#include <memory>
#include <vector>

#include "apps/desk/People.h"

class SVModels;

namespace appsystem {

std::vector<std::shared_ptr<People>> peopleFromApps(const SVModels& list);

}  // namespace appsystem

#pragma once

// DemoSavedPlaces: the saved places (收藏地点) a demo person finds on a new
// phone: a place of the demo town in each kind, home 家 the town's home,
// 学校 its school, 公司 its shop, 兴趣点 its park. Without them the phone
// shows the client's sample list, whose places all stand at one point far
// from the town, so a route to one runs tens of kilometres. Written the first
// time the user signs in on the phone (when the user has no saved list yet);
// a list the person changed stays as it is.
//
// watchSignIns() fills at once for a user signed in already and then at
// every sign-in ("USER_LOGIN") while the returned object lives. Main thread
// only.

#include <memory>

#include "platform/runtime/core/Status.h"
#include "platform/runtime/core/Json.h"

namespace run {

class DemoSavedPlaces {
 public:
  // The four sections of places, from the demo town's map.
  static rt::Json fromTown();
  // Saves fromTown() for the user signed in now unless the user has a saved
  // list; an error when nobody is signed in or the list cannot be written.
  static rt::Status fillOnce();

  static std::shared_ptr<DemoSavedPlaces> watchSignIns();
  DemoSavedPlaces() = default;
  ~DemoSavedPlaces();
  DemoSavedPlaces(const DemoSavedPlaces&) = delete;
  DemoSavedPlaces& operator=(const DemoSavedPlaces&) = delete;
};

}  // namespace run

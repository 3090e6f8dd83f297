#pragma once

// LocationWalk: the child-location story on two phones, each in a process of
// its own, run by DemoClient once its user is online.
// - walkTrack (the pupil's phone): shares the phone's position (the location
//   settings' "message" on, "private" off, saved as the settings screen saves
//   them) and follows the track the phone plays until the location engine
//   has its last fix, saying each position; a moment later the last alert
//   has left.
// - watchChild (the parent's phone): opens the child-location home from the
//   study desk, selects the child and follows it: each location message is
//   said with the home's mark and where the child's marker stands. Once a
//   message says the child left a range the parent drew, after one said it
//   came back inside, and the marker stands where the message says, the message button opens the list and
//   the list that message's detail (home.png, messages.png and detail.png in
//   the screens folder, when one is given).
// Every step is one plain line on standard output; the result is 0 when every
// step passed, 1 otherwise. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/location/LocationManager.h"

namespace run {

int walkTrack(const std::vector<geo::ScriptedFix>& track);

// A phone that walks a track shares its position: each user who signs in on
// it (and the one signed in already) without location settings of their own
// gets them with safe-range messages on and invisibility off, saved as the
// settings screen saves them, and says each position it moves to. Watches
// while the object lives.
class PositionSharing : public std::enable_shared_from_this<PositionSharing> {
 public:
  static std::shared_ptr<PositionSharing> watchSignIns();
  ~PositionSharing();

 private:
  // Says each new position the phone has ("position: LAT,LON"), so whoever
  // watches its terminal sees the walk.
  void sayMoves();
  std::optional<geo::Coordinate> said_;
};
int watchChild(std::int32_t childId, const std::string& screensDir);

}  // namespace run

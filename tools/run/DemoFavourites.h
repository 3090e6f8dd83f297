#pragma once

// DemoFavourites: the favourites (收藏夹) a demo person finds on a new phone:
// three pictures of school life and two drawing recordings (a house and a
// sun drawn stroke by stroke), of the two kinds the favourites screen lists.
// Favourites live in the signed-in user's own store and Documents folder, not
// on the back end, so they are written there, as the picture screens and the
// replay view store theirs, the first time the user signs in on the phone. A
// mark in the user's folder keeps later sign-ins, and favourites the person
// deleted, as the person left them.
//
// watchSignIns() fills at once for a user signed in already and then at
// every sign-in ("USER_LOGIN") while the returned object lives. Main thread
// only. Failures are rt::Status values; the watcher logs them.

#include <memory>
#include <string>

#include "platform/runtime/core/Status.h"

namespace run {

class DemoFavourites {
 public:
  static constexpr int kPictures = 3;
  static constexpr int kRecordings = 2;
  // The mark, in "<documents>/<user id>.db", of a user whose favourites were given.
  static constexpr const char* kGivenMark = "demo-favourites-given";
  // The folder in "<documents>/<user id>.db" that holds the favourites' files.
  static constexpr const char* kFolder = "favourites";

  // Gives the user signed in now the demo favourites, unless given before;
  // an error when nobody is signed in or a file or row cannot be written.
  static rt::Status fillOnce();

  static std::shared_ptr<DemoFavourites> watchSignIns();
  DemoFavourites() = default;
  ~DemoFavourites();
  DemoFavourites(const DemoFavourites&) = delete;
  DemoFavourites& operator=(const DemoFavourites&) = delete;
};

}  // namespace run

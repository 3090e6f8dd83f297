/*
 * Runs the installers of the drawing, me, location and friend-zone areas in one call, for a test
 * to make before it opens any of their screens by name.
 */
#include "tests/chat/screens/OtherAreaScreens.h"

#include "drawing/DrawingServices.h"
#include "drawing/screens/DrawingScreens.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "location/screens/LocationScreens.h"
#include "me/screens/MeScreens.h"

namespace chat_test {

void registerOtherAreaScreens() {
  installDrawingBoard();
  installDrawingScreens();
  registerMeScreens();
  registerLocationScreens();
  registerFriendZoneScreens();
}

}  // namespace chat_test

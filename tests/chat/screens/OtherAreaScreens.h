#pragma once

// The screens of other areas that the chat screens open by name (the drawing
// screen and the camera, the favourites, the location pages, the friend-zone
// composer and the link viewer), registered as the client installs them, by
// one function that every chat test shares. A test reads what an opener
// handed over through the real screen's inputs.

#include "chat/screens/CameraScreenInputs.h"
#include "chat/screens/OpenedScreenInputs.h"
#include "chat/screens/input/InputOpenedScreens.h"
#include "common/navigation/GraffitiScreenInputs.h"
#include "common/navigation/LinkPageInputs.h"

namespace chat_test {

void registerOtherAreaScreens();

}  // namespace chat_test

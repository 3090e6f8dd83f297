#pragma once

// Screens of later areas that the chat input bar opens by class name through
// rt::ClassRegistry: the favourites (FavoritesScreenInputs, in common's
// navigation since the me tab opens them too; the camera screen is in
// chat/screens/CameraScreenInputs.h, shared with the recent list). The class
// registered under each name derives from ui::ViewController and from the
// matching inputs, through which the bar hands over its arguments. Nothing
// opens while no such class is registered. Main thread only.

#include <memory>
#include <string>

#include "chat/screens/CameraScreenInputs.h"
#include "common/navigation/FavoritesScreenInputs.h"
#include "platform/ui/controllers/ScreenName.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/graphics/Image.h"

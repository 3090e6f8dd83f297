#pragma once

// What the chat's screens hand to screens of later areas that they open by
// class name through rt::ClassRegistry, so they do not depend on them. The
// class registered under each name derives from ui::ViewController and from
// the matching inputs. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/navigation/ContactPickerInputs.h"
#include "common/navigation/FriendZoneComposerInputs.h"
#include "common/navigation/GraffitiScreenInputs.h"
#include "platform/ui/controllers/ScreenName.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/graphics/Image.h"

// The friend-zone composer's inputs (FriendZoneShareInputs) are shared with
// the friend zone's own openers: common/navigation/FriendZoneComposerInputs.h.


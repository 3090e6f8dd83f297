#pragma once

// Opening a conversation from the relation screens: the conversation screen
// is made by its typed name (kConversationScreen, through ui::makeScreen) and
// given its target through ConversationScreenInputs (src/common/navigation),
// so the relation screens never include it. Main thread only.

#include <memory>

#include "common/navigation/ConversationScreenInputs.h"
#include "foundation/model/ModelObject.h"
#include "platform/ui/controllers/ScreenName.h"
#include "platform/ui/controllers/ViewController.h"

namespace contacts {

// The conversation screen's name, typed with the inputs it takes.
inline const ui::ScreenName<ConversationScreenInputs> kConversationScreen{ConversationScreenInputs::kClassName};

// Chat types of the conversations the contacts screens open.
enum ConversationKind { kPersonChat = 0, kGroupChat = 1, kDiscussionChat = 2, kClassChat = 4 };

// Makes the conversation screen with `target` as the peer (kind 0), group
// (1), discussion (2) or class (4) and pushes it, animated, on `navigation`
// with the tab bar hidden. Returns the screen; nothing when no conversation
// screen is registered or there is no navigation controller.
std::shared_ptr<ui::ViewController> openConversation(const std::shared_ptr<ui::NavigationController>& navigation,
                                                     ConversationKind kind,
                                                     const std::shared_ptr<ModelObject>& target);

}  // namespace contacts

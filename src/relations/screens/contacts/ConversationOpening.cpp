/*
 * Builds a conversation screen by name, fills its inputs and pushes it; without a navigation
 * controller or a screen it returns null and pushes nothing.
 */
#include "relations/screens/contacts/ConversationOpening.h"

#include "platform/ui/controllers/NavigationController.h"

namespace contacts {

std::shared_ptr<ui::ViewController> openConversation(const std::shared_ptr<ui::NavigationController>& navigation,
                                                     ConversationKind kind,
                                                     const std::shared_ptr<ModelObject>& target) {
  if (!navigation) return nullptr;
  auto screen = ui::makeScreen(kConversationScreen, [&](ConversationScreenInputs& inputs) {
    // Inside this namespace the plain ConversationKind is the contacts enum, so the leading :: is
    // needed to reach the shared one. A value that fromWire can't map becomes Person.
    inputs.chatType = fromWire<::ConversationKind>(kind).value_or(::ConversationKind::Person);
    inputs.chatModel = ConversationScreenInputs::kKnownTarget;
    // Only the field matching the kind receives the target.
    switch (kind) {
      case kPersonChat: inputs.toUserInfo = target; break;
      case kGroupChat: inputs.toGroupInfo = target; break;
      case kDiscussionChat: inputs.toDiscussInfo = target; break;
      case kClassChat: inputs.toClassInfo = target; break;
    }
  });
  if (!screen) return nullptr;
  screen->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(screen, true);
  return screen;
}

}  // namespace contacts

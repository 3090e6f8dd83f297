#include "relations/screens/contacts/ConversationOpening.h"

#include "common/navigation/ConversationScreenInputs.h"
#include "platform/runtime/core/Object.h"
#include "platform/ui/controllers/NavigationController.h"

namespace contacts {

std::shared_ptr<ui::ViewController> openConversation(const std::shared_ptr<ui::NavigationController>& navigation,
                                                     ConversationKind kind,
                                                     const std::shared_ptr<ModelObject>& target) {
  if (!navigation) return nullptr;
  auto screen = std::dynamic_pointer_cast<ui::ViewController>(
      rt::ClassRegistry::shared().create(ConversationScreenInputs::kClassName));
  auto* inputs = dynamic_cast<ConversationScreenInputs*>(screen.get());
  if (!inputs) return nullptr;
  inputs->chatType = kind;
  inputs->chatModel = ConversationScreenInputs::kKnownTarget;
  switch (kind) {
    case kPersonChat: inputs->toUserInfo = target; break;
    case kGroupChat: inputs->toGroupInfo = target; break;
    case kDiscussionChat: inputs->toDiscussInfo = target; break;
    case kClassChat: inputs->toClassInfo = target; break;
  }
  screen->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(screen, true);
  return screen;
}

}  // namespace contacts

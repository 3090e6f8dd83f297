#pragma once

// ConversationScreenInputs: what a screen that opens a conversation hands to
// the conversation screen, which is made by its class name
// ("SVChatViewController") through rt::ClassRegistry so the opener does not
// depend on it. The class registered under that name derives from
// ui::ViewController and from this. chatType: the conversation's kind, which
// picks the target below. chatModel: 100 when the target came from
// the relation store, 101 when it was made from its id alone. Targets are the
// relation records (SVFriendModel, SVModelGroupInfo, SVModelDiscussInfo,
// SVModelClassInfo, SVModelPublic). Main thread only.

#include <cstdint>
#include <memory>

#include "foundation/model/ConversationKind.h"
#include "foundation/model/ModelObject.h"
#include "platform/ui/controllers/ScreenName.h"

class ConversationScreenInputs {
 public:
  static constexpr const char* kClassName = "SVChatViewController";
  static inline const ui::ScreenName<ConversationScreenInputs> kScreen{kClassName};
  static constexpr int32_t kKnownTarget = 100;
  static constexpr int32_t kTargetFromId = 101;

  virtual ~ConversationScreenInputs() = default;

  ConversationKind chatType = ConversationKind::Person;
  int32_t chatModel = 0;
  std::shared_ptr<ModelObject> toUserInfo;
  std::shared_ptr<ModelObject> toGroupInfo;
  std::shared_ptr<ModelObject> toDiscussInfo;
  std::shared_ptr<ModelObject> toClassInfo;
  std::shared_ptr<ModelObject> publicModel;
};

/*
 * Turns a score text into chat messages stamped with the current user and time, and hands them one
 * by one to the chat manager.
 */
#include "apps/screens/competition/CompetitionScoreShare.h"

#include <chrono>
#include <cstdlib>
#include <memory>

#include "chat/manager/ChatManager.h"
#include "chat/store/MessageData.h"
#include "foundation/session/UserSession.h"

int CompetitionScoreShare::send(const std::string& text, int kind, const std::vector<std::string>& receivers) {
  if (kind != kPeople && kind != kClass) return 0;
  auto chat = chat::ChatManager::current();
  if (!chat) return 0;
  const auto me = UserSession::currentUserId();
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch()).count();
  int sent = 0;
  // A class share goes to one conversation at most: receivers "12" and "15" give a count of 1 for
  // kClass and 2 for kPeople.
  const size_t count = kind == kClass ? std::min<size_t>(1, receivers.size()) : receivers.size();
  for (size_t i = 0; i < count; ++i) {
    // Each receiver gets a message of its own: the chat files and sends it under that conversation.
    auto message = std::make_shared<MessageData>();
    message->msgType = 1001;
    message->contentType = 0;
    message->msgContent = text;
    message->chatMsgTextInfo.strContent = text;
    message->creatTime = now;
    message->userId = me ? std::atoi(me->c_str()) : 0;
    const int target = std::atoi(receivers[i].c_str());
    // The same id fills toUserId and groupId; qunType tells the two cases apart, 4 for a class and
    // 0 for a person.
    chat->sendMessage(message, rt::Json{{"toUserId", target}, {"qunType", kind == kClass ? 4 : 0}, {"groupId", target}});
    ++sent;
  }
  return sent;
}

#include "chat/ChatServices.h"

#include "chat/store/SVCHChatDbOperation.h"
#include "chat/store/SVChatDB.h"
#include "foundation/store/SVSqliteMgr.h"
#include "im/root/SVTcpRootOperation.h"

namespace {

// The root operation's view of the chat store; reaches the current single
// instances at every call, so it survives their resets.
class SVChatRootStore : public SVRootChatStore {
 public:
  void insertNewMessagesWithArray(const Model& model) override {
    SVCHChatDbOperation::sharedOperation()->insertNewMessagesWithArray(model);
  }
  void peosonMessageArray(const Models& messages, uint32_t count) override {
    SVCHChatDbOperation::sharedOperation()->peosonMessageArray(messages, count);
  }
  void classMessageArray(const Models& messages, uint32_t count) override {
    SVCHChatDbOperation::sharedOperation()->classMessageArray(messages, count);
  }
  int32_t getSessionHisByUIdUserTypeToSeddionId(int32_t userId, int32_t userType) override {
    return SVChatDB::shareChatDB()->getSessionHisByUIdUserTypeToSeddionId(userId, userType);
  }
  std::optional<rt::Json> queryMessageDataWithAutoID(int32_t sessionId, int32_t autoID) override {
    auto row = message(sessionId, autoID);
    if (!row) return std::nullopt;
    return row->toFields();
  }
  std::shared_ptr<rt::Object> updateMessage(int32_t sessionId, int32_t autoID, const rt::Json& fields) override {
    auto row = message(sessionId, autoID);
    if (!row) return nullptr;
    row->applyFields(fields);
    (void)SVSqliteMgr::sharedInstance()->updateMessage(row);
    return row;
  }
  std::vector<Conversation> visibleConversations() override {
    std::vector<Conversation> conversations;
    for (const auto& session : SVChatDB::shareChatDB()->getAllVisibleSessionHistory()) {
      conversations.push_back({session->unreadMsg, session->isHidden, session->sessionType});
    }
    return conversations;
  }

 private:
  static std::shared_ptr<MessageData> message(int32_t sessionId, int32_t autoID) {
    auto row = std::dynamic_pointer_cast<MessageData>(SVChatDB::shareChatDB()->queryMessageDataWithAutoID(sessionId, autoID));
    if (row) row->dataToObject();
    return row;
  }
};

}  // namespace

void installChatStore() {
  SVSqliteMgr::sharedInstance()->setChatStoreMaker([] { return SVChatDB::shareChatDB(); });
  SVTcpRootOperation::setChatStore(std::make_shared<SVChatRootStore>());
}

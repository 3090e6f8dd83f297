/*
 * Connects the chat store to two other layers through what they accept: a maker callback for the
 * SQLite facade and a RootChatStore adapter for the root operation. The adapter holds no state; it
 * passes incoming messages to the pipeline, and send results and unread counts to the database.
 */
#include "chat/ChatServices.h"

#include "chat/ChatRegistry.h"
#include "chat/store/SVCHChatDbOperation.h"
#include "chat/store/SVChatDB.h"
#include "foundation/store/SVSqliteMgr.h"
#include "im/root/SVTcpRootOperation.h"

namespace {

// The root operation's view of the chat store; reaches the current single
// instances at every call, so it survives their resets.
class SVChatRootStore : public RootChatStore {
 public:
  void storeReceived(const Model& model, Stored stored) override {
    SVCHChatDbOperation::sharedOperation()->storeReceived(model, std::move(stored));
  }
  void storeOfflinePage(const Models& messages, uint32_t count, bool group, Stored stored) override {
    SVCHChatDbOperation::sharedOperation()->storeOfflinePage(messages, count, group, std::move(stored));
  }
  std::shared_ptr<rt::Object> recordSendResult(const SendResult& result) override {
    return SVChatDB::shareChatDB()->recordSendResult(result.counterpart, result.kind, result.autoID,
                                                     result.messageID, result.status, result.createTime);
  }
  int32_t unreadTotal() override { return SVChatDB::shareChatDB()->unreadTotal(); }
};

}  // namespace

void installChatStore() {
  registerChatClasses();
  // The maker looks SVChatDB up when it is called, not here, so the facade is not tied to the
  // instance present at installation.
  SVSqliteMgr::sharedInstance()->setChatStoreMaker([] { return SVChatDB::shareChatDB(); });
  SVTcpRootOperation::setChatStore(std::make_shared<SVChatRootStore>());
}

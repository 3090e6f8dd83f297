/*
 * Gives the message-module tests a common base: a session signed in through the shared
 * SVKPManager, a module pointed at the backend's message store, and a recorder for its delegate
 * calls. The calls arrive on the listener queue, so a test waits for a text event in the
 * recorder's log and then reads the full models from pages() or replies(). The fixture signs in
 * and sets the address before a test can make its first request.
 */
#pragma once

// Shared by the message-module tests: a module pointed at the stand-in's
// message store with the session's tokens, and a listener that records what
// it hears.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "im/module/message/SVMessageModule.h"
#include "im/module/message/SVMessageModuleDelegate.h"
#include "im/session/SVKPManager.h"
#include "im/session/SessionManagerAccess.h"
#include "tests/im/core/SocketTestSupport.h"

// Events: "save:<result>:<uniqueID>:<messageID>", "page:<command>:<models>:<count>:<ids joined by ,>",
// "status:<result>:<tag>:<command>", "notice:<command>:<id>:<text>", "http:<messageType>", "down".
class MessageModuleRecorder : public SVMessageModuleDelegate {
 public:
  void moduleDidDisconnect(const std::shared_ptr<SVCoreModule>&, const rt::Status&) override { log.add("down"); }
  void responeSaveMessage(int32_t result, uint64_t uniqueID, const std::string& messageID, int32_t) override {
    log.add("save:" + std::to_string(result) + ":" + std::to_string(uniqueID) + ":" + messageID);
  }
  void responseQueryMessage(int32_t, const Models& messages, uint32_t count, int32_t command,
                            const std::vector<std::string>& ids) override {
    std::string joined;
    // Two ids "a" and "b" give "a,b"; no ids give an empty string, so the event then ends in a
    // colon.
    for (const auto& id : ids) joined += (joined.empty() ? "" : ",") + id;
    {
      // The page is stored before its event is logged, so a test woken by "page:" finds it in
      // pages(). The lock is released before the log is touched.
      std::lock_guard lock(mutex_);
      pages_.push_back(messages);
    }
    // The number of models and the reported count can differ: "page:5005:5:12:" means that five
    // models were handed over while the count was twelve.
    log.add("page:" + std::to_string(command) + ":" + std::to_string(messages.size()) + ":" + std::to_string(count) +
            ":" + joined);
  }
  void responseChangeMessageStatus(int32_t result, uint32_t tag, int32_t command) override {
    log.add("status:" + std::to_string(result) + ":" + std::to_string(tag) + ":" + std::to_string(command));
  }
  void responseNotificationMessage(const std::string& text, int32_t command, const std::string& id) override {
    log.add("notice:" + std::to_string(command) + ":" + id + ":" + text);
  }
  void receiveChatMessage1(const std::shared_ptr<SVChatMessaegModel>& model) override {
    {
      // Stored ahead of the "http:" event, for the same reason as the pages.
      std::lock_guard lock(mutex_);
      replies_.push_back(model);
    }
    log.add("http:" + std::to_string(model->messageType));
  }

  std::vector<Models> pages() const {
    // The vector is copied under the lock, so the caller can walk the result while further pages
    // arrive.
    std::lock_guard lock(mutex_);
    return pages_;
  }
  std::vector<std::shared_ptr<SVChatMessaegModel>> replies() const {
    std::lock_guard lock(mutex_);
    return replies_;
  }

  EventLog log;

 private:
  mutable std::mutex mutex_;  // guards pages_ and replies_
  std::vector<Models> pages_;
  std::vector<std::shared_ptr<SVChatMessaegModel>> replies_;
};

// Gives the session the identity and tokens the stand-in issued.
inline void signInSession(uint32_t clientID, const backend::ImToken& token) {
  // This changes process-wide state: a second call with another user's token replaces the first
  // identity.
  auto manager = SVKPManager::sharedInstance();
  manager->initializeWithAppkey(static_cast<int32_t>(clientID), "key", 2);
  manager->setAccessToken(token.accessToken);
  manager->setOpenID(token.openID);
}

// A text message from one user to another, as the chat screen makes it.
inline std::shared_ptr<SVTextChatMessaegModel> textMessage(uint64_t uniqueID, uint32_t from, uint32_t to,
                                                          std::string content) {
  auto m = SVTextChatMessaegModel::create();
  // Copied here and moved on the next line; in the reverse order content would be taken from a
  // moved-from string.
  m->content = content;
  m->description = std::move(content);
  // The models hold signed ids, so an id above 2147483647 would turn negative here.
  m->setToUserID(static_cast<int32_t>(to));
  m->fromUserID = static_cast<int32_t>(from);
  m->fromAppID = m->toAppID = 2001;
  m->appID = 2001;
  m->fromTerminalType = 2;
  m->uniqueID = uniqueID;
  return m;
}

class MessageModuleFixture : public ImBackendFixture {
 protected:
  void SetUp() override {
    ImBackendFixture::SetUp();
    // Runs after the base set-up, because it needs token_.
    signInSession(kClientID, token_);
    module_ = SVMessageModule::create();
    module_->setSessionAccess(SessionManagerAccess::shared());
    module_->setHostName("127.0.0.1");
    module_->setHostPort(backend_->config().messageStorePort);
    module_->addDelegate(recorder_, listenerQueue_);
  }

  std::shared_ptr<SVTextChatMessaegModel> text(uint64_t uniqueID, uint32_t to, std::string content = "hello") {
    return textMessage(uniqueID, kUserID, to, std::move(content));
  }

  std::shared_ptr<SVMessageModule> module_;
  std::shared_ptr<MessageModuleRecorder> recorder_ = std::make_shared<MessageModuleRecorder>();
};

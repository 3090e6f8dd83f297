#pragma once

// Shared by the chat message centre and login tests: a stand-in with one
// signed-in user whose tokens SVKPManager holds, the centre pointed at its
// message store, and a centre listener that records what it hears.

#include <memory>
#include <string>

#include "im/center/SVChatMessageCenter.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "tests/im/core/SocketTestSupport.h"

// Events: "timeout:<uniqueID>", "sent:<uniqueID>:<messageID>" ("sent:nil" without
// a model), "failed:<uniqueID>:<code>" ("failed:nil:<code>"), "page:<command>:<models>:<count>",
// "notice:<id>", "down:<uniqueID>", "downError:<uniqueID>:<code>".
class CenterRecorder : public SVChatMessageCenterDelegate {
 public:
  static std::string id(const Model& m) { return m ? std::to_string(m->uniqueID) : "nil"; }
  void sendChatMessageTimeOut(const Model& m) override { log.add("timeout:" + id(m)); }
  void sendChatMessageSuccessed(const Model& m) override {
    log.add("sent:" + id(m) + (m ? ":" + m->messageID() : ""));
  }
  void sendChatMessageFailed(const Model& m, int32_t code) override {
    log.add("failed:" + id(m) + ":" + std::to_string(code));
  }
  void requestQueryMessageAck(int32_t, const Models& models, uint32_t count, int32_t command) override {
    log.add("page:" + std::to_string(command) + ":" + std::to_string(models.size()) + ":" + std::to_string(count));
  }
  void requestQunQueryMessageAck(int32_t, const Models& models, uint32_t count, int32_t command) override {
    log.add("page:" + std::to_string(command) + ":" + std::to_string(models.size()) + ":" + std::to_string(count));
  }
  void requestNotification(const std::string&, const std::string& messageID, int32_t) override {
    log.add("notice:" + messageID);
  }
  void fileDownSuccessed(const Model& m) override { log.add("down:" + id(m)); }
  void fileDownError(const Model& m, int32_t code) override { log.add("downError:" + id(m) + ":" + std::to_string(code)); }
  EventLog log;
};

class ChatCenterFixture : public ImBackendFixture {
 protected:
  void SetUp() override {
    ImBackendFixture::SetUp();
    auto manager = SVKPManager::sharedInstance();
    manager->initializeWithAppkey(kClientID, "key", 2);
    manager->setAccessToken(token_.accessToken);
    manager->setOpenID(token_.openID);
    center_ = SVChatMessageCenter::sharedInstance();
    center_->setHostName("127.0.0.1");
    center_->setHostPort(backend_->config().messageStorePort);
    center_->addDelegate(recorder_, rt::mainQueue());
  }

  // Pumps the main queue until the event was heard (bounded).
  bool pumpUntil(const std::string& event) {
    return rt::RunLoop::main().runUntil([&] { return recorder_->log.count(event) > 0; }, std::chrono::seconds(5));
  }

  std::shared_ptr<SVTextChatMessaegModel> text(uint64_t uniqueID, uint32_t to, std::string content = "hello") {
    auto m = SVTextChatMessaegModel::create();
    m->content = content;
    m->description = content;
    m->setToUserID(static_cast<int32_t>(to));
    m->fromUserID = kUserID;
    m->fromAppID = m->toAppID = 2001;
    m->appID = 2001;
    m->fromTerminalType = 2;
    m->uniqueID = uniqueID;
    return m;
  }

  std::shared_ptr<SVChatMessageCenter> center_;
  std::shared_ptr<CenterRecorder> recorder_ = std::make_shared<CenterRecorder>();
};

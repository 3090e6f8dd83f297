#pragma once

// Shared by the chat message centre and login tests: a stand-in with one
// signed-in user whose tokens SVKPManager holds, the centre pointed at its
// message store, and a centre listener that records what it hears.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>
#include <string>

#include "im/center/SVChatMessageCenter.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "tests/im/core/SocketTestSupport.h"
#include "tests/im/module/message/MessageModuleTestSupport.h"

// Events: "timeout:<uniqueID>", "sent:<uniqueID>:<messageID>" ("sent:nil" without
// a model), "failed:<uniqueID>:<code>" ("failed:nil:<code>"), "page:<command>:<models>:<count>",
// "notice:<id>", "down:<uniqueID>", "downError:<uniqueID>:<code>", "http:<messageType>",
// "stalled:<command>" (a query ended by kErrorQueryStalled), "skipped:<id>" (an
// offline message over the frame limit).
// The ids of the offline models heard are kept in order.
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
  void requestQueryMessageAck(int32_t result, const Models& models, uint32_t count, int32_t command) override {
    page(result, models, count, command);
  }
  void requestQunQueryMessageAck(int32_t result, const Models& models, uint32_t count, int32_t command) override {
    page(result, models, count, command);
  }
  void requestNotification(const std::string&, const std::string& messageID, int32_t) override {
    log.add("notice:" + messageID);
  }
  void offlineMessageSkipped(const std::string& messageID, bool, uint32_t) override { log.add("skipped:" + messageID); }
  void fileDownSuccessed(const Model& m) override { log.add("down:" + id(m)); }
  void fileDownError(const Model& m, int32_t code) override { log.add("downError:" + id(m) + ":" + std::to_string(code)); }
  void httpMessage(const Model& m) override { log.add("http:" + std::to_string(m->messageType)); }

  std::vector<std::string> offlineIDs() const {
    std::lock_guard lock(mutex_);
    return offlineIDs_;
  }
  EventLog log;

 private:
  void page(int32_t result, const Models& models, uint32_t count, int32_t command) {
    if (result == SVChatMessageCenter::kErrorQueryStalled) {
      log.add("stalled:" + std::to_string(command));
      return;
    }
    {
      std::lock_guard lock(mutex_);
      for (const auto& m : models) offlineIDs_.push_back(m->messageID());
    }
    log.add("page:" + std::to_string(command) + ":" + std::to_string(models.size()) + ":" + std::to_string(count));
  }
  mutable std::mutex mutex_;  // guards offlineIDs_
  std::vector<std::string> offlineIDs_;
};

class ChatCenterFixture : public ImBackendFixture {
 protected:
  void SetUp() override {
    ImBackendFixture::SetUp();
    signInSession(kClientID, token_);
    center_ = SVChatMessageCenter::sharedInstance();
    center_->setHostName("127.0.0.1");
    center_->setHostPort(backend_->config().messageStorePort);
    center_->addDelegate(recorder_, rt::mainQueue());
  }

  // Pumps the main queue until the event was heard (bounded).
  // On failure it names what the centre did report, so a lost race shows its road.
  ::testing::AssertionResult pumpUntil(const std::string& event) {
    if (rt::RunLoop::main().runUntil([&] { return recorder_->log.count(event) > 0; }, std::chrono::seconds(5))) {
      return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure() << "\"" << event << "\" not heard; heard:";
    for (const auto& heard : recorder_->log.events()) failure << " \"" << heard << "\"";
    return failure;
  }

  std::shared_ptr<SVTextChatMessaegModel> text(uint64_t uniqueID, uint32_t to, std::string content = "hello") {
    return textMessage(uniqueID, kUserID, to, std::move(content));
  }

  std::shared_ptr<SVChatMessageCenter> center_;
  std::shared_ptr<CenterRecorder> recorder_ = std::make_shared<CenterRecorder>();
};

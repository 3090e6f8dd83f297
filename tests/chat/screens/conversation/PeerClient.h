/*
 * Plays a second signed-in account beside the client under test. connect() opens one channel to
 * the IM server and one to the message store, and both report to the same object on one serial
 * queue. Saves and offline queries go out over the store channel, while packets received on either
 * channel pass through add() into one mutex-guarded list. The reading methods decode that list
 * afresh on each call and remove nothing, so results accumulate. Connect before sending, and poll
 * the readers, because answers arrive asynchronously.
 */
#pragma once

// Other signed-in users beside the client under test: each peer holds its
// own authenticated connections to the stand-in's IM server (pushes) and
// message store (saves, offline queries), sends chat messages to a user or a
// group, and keeps what it was pushed or answered. Thread-safe; packets
// arrive on the peer's own queue.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "im/core/SVAuthenticate.h"
#include "im/core/tcp/SVCoreChannel.h"
#include "im/core/tcp/SVCorePacket.h"
#include "im/message/ChatMessageCoder.h"
#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "proto/MessageStore.pb.h"
#include "proto/Msgpush.pb.h"
#include "proto/WireValues.h"
#include "tools/backend/http/BackendData.h"
#include "tools/backend/im/ImBackend.h"
#include "tools/backend/im/ImDirectory.h"

namespace conversation_test {

// Must be owned by a std::shared_ptr before connect() is called, because open() uses
// shared_from_this(). It keeps a plain reference to the backend, which therefore has to outlive
// it.
class PeerClient : public SocketDelegate, public std::enable_shared_from_this<PeerClient> {
 public:
  PeerClient(backend::ImBackend& im, uint32_t userId) : im_(im), userId_(userId) {}
  // Harmless after an explicit disconnect(), which leaves both channel pointers null so that the
  // checks there skip them.
  ~PeerClient() override { disconnect(); }

  uint32_t userId() const { return userId_; }

  // Signs in on the IM server and the message store; true once both
  // connections are authenticated.
  bool connect() {
    // One token serves both connections; it is issued for the same client id that open() puts into
    // the credentials.
    const auto token = im_.directory().issueToken(userId_, backend::BackendData::kDefaultClientId);
    // The counter is cumulative and disconnect() does not reset it, so the wait needs a starting
    // point. On a second connect() the count starts at 2 and has to reach 4.
    int before = 0;
    {
      std::lock_guard lock(mutex_);
      before = authenticated_;
    }
    imChannel_ = open(im_.imServer().port(), token);
    storeChannel_ = open(im_.messageStoreServer().port(), token);
    std::unique_lock lock(mutex_);
    // Waiting releases the mutex, which lets add() raise the counter from the queue. After five
    // seconds without both authentications the result is false.
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return authenticated_ >= before + 2; });
  }
  // Drops the channels but leaves the received packets in place, so earlier pushes can still be
  // read afterwards.
  void disconnect() {
    if (imChannel_) imChannel_->disconnect();
    if (storeChannel_) storeChannel_->disconnect();
    imChannel_.reset();
    storeChannel_.reset();
  }

  // Saves a chat message to be pushed at once: to `acceptor`, or to the
  // group `groupId` of kind `groupType` (1 group, 2 discussion, 4 class).
  void send(const std::shared_ptr<SVChatMessaegModel>& model, uint32_t acceptor, uint32_t groupId = 0,
            uint32_t groupType = 0) {
    // The caller's model is written to, not copied: sender, group and app fields are overwritten
    // here, so a model used for a second send carries the values of that later call.
    model->fromUserID = static_cast<int32_t>(userId_);
    // An acceptor of 0 means no single receiver; the model's own receiver is then left as it was.
    if (acceptor != 0) model->setToUserID(static_cast<int32_t>(acceptor));
    model->groupID = static_cast<int32_t>(groupId);
    model->groupType = static_cast<int32_t>(groupType);
    model->fromAppID = model->toAppID = model->appID = 2001;
    model->fromTerminalType = 2;
    auto bytes = ChatMessageCoder::encode(*model);
    // A failed ASSERT returns from this method only, before anything is sent. The caller carries
    // on, with the failure recorded.
    ASSERT_TRUE(bytes.ok());
    wire::saveMessageReq save;
    if (acceptor != 0) save.add_dwacceptors(acceptor);
    if (groupId != 0) {
      save.set_dwgroupid(groupId);
      save.set_cgrouptype(groupType);
    }
    save.set_dwfromappid(2001);
    save.set_dwtoappid(2001);
    save.set_cneedpushmessage(1);
    save.set_cneedsend2myself(0);
    save.set_dwmessagetype(1001);
    save.set_bytesmessagecontent(bytes.value());
    auto packet = SVCorePacket::packetWithType(wire::value(wire::CommandId::SaveMessage));
    packet->setDataModel(std::make_shared<wire::saveMessageReq>(save));
    // Needs a connect() first, since storeChannel_ is null until then.
    storeChannel_->sendPacket(packet);
  }
  void sendText(const std::string& text, uint32_t acceptor, uint32_t groupId = 0, uint32_t groupType = 0) {
    auto model = SVTextChatMessaegModel::create();
    model->content = text;
    model->description = text;
    send(model, acceptor, groupId, groupType);
  }
  // Asks the store for the waiting group (or personal) messages.
  void queryOffline(bool group) {
    // The flag changes just the command; the request is the same for both kinds and asks for at
    // most 20 messages from index 0. The answer is read later through offlineTexts().
    wire::getMessageReq req;
    req.set_dwappid(2001);
    req.set_dwbeginindex(0);
    req.set_dwmaxcount(20);
    req.set_cneedreadedmsg(0);
    auto packet = SVCorePacket::packetWithType(
        wire::value(group ? wire::CommandId::GetGroupMessage : wire::CommandId::GetMessage));
    packet->setDataModel(std::make_shared<wire::getMessageReq>(req));
    storeChannel_->sendPacket(packet);
  }

  // The chat messages pushed so far, decoded.
  std::vector<std::shared_ptr<SVChatMessaegModel>> pushedModels() {
    // Held through the decoding, so a packet arriving meanwhile waits in add() until the list has
    // been walked.
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<SVChatMessaegModel>> models;
    for (const auto& p : packets_) {
      // The list mixes pushes with the store's answers, so the command is checked before the
      // payload is read as a push.
      if (p->mainType() != wire::value(wire::CommandId::ServerPush)) continue;
      auto push = p->dataModelAs<wire::pushMessageReq>();
      if (!push || !push->has_bytemessagecontent()) continue;
      auto model = ChatMessageCoder::decode(push->bytemessagecontent());
      // A payload that does not decode is left out without failing the test; a message missing
      // from the result may thus have arrived.
      if (model.ok() && model.value()) models.push_back(model.value());
    }
    return models;
  }
  std::vector<std::string> pushedTexts() { return textsOf(pushedModels()); }
  // The texts the offline queries answered so far.
  std::vector<std::string> offlineTexts() {
    // Answers to group and personal queries are merged in order of arrival, and a repeated query
    // adds its texts again.
    std::vector<std::shared_ptr<SVChatMessaegModel>> models;
    {
      std::lock_guard lock(mutex_);
      for (const auto& p : packets_) {
        if (p->mainType() != wire::value(wire::CommandId::GetGroupMessageAck) &&
            p->mainType() != wire::value(wire::CommandId::GetMessageAck))
          continue;
        auto ack = p->dataModelAs<wire::getMessageAck>();
        if (!ack) continue;
        for (const auto& stored : ack->messages()) {
          auto model = ChatMessageCoder::decode(stored.bytemsgcontent());
          if (model.ok() && model.value()) models.push_back(model.value());
        }
      }
    }
    return textsOf(models);
  }

  // The null packet marks an authentication: add() raises the counter and stores nothing.
  void svSocketDidAuthenticate(const Socket&, const Packet&) override { add(nullptr, true); }
  void svSocketDidReceivePacket(const Socket&, const Packet& p) override { add(p, false); }

 private:
  // Models of other kinds are dropped, so the result can be shorter than the list passed in.
  static std::vector<std::string> textsOf(const std::vector<std::shared_ptr<SVChatMessaegModel>>& models) {
    std::vector<std::string> texts;
    for (const auto& model : models)
      if (auto text = std::dynamic_pointer_cast<SVTextChatMessaegModel>(model)) texts.push_back(text->content);
    return texts;
  }
  std::shared_ptr<SVCoreChannel> open(uint16_t port, const backend::ImToken& token) {
    auto channel = SVCoreChannel::create();
    // Registered before connecting, so that the authentication callback connect() counts cannot be
    // missed.
    channel->addDelegate(shared_from_this(), queue_);
    channel->setNeedAuthenticate(true);
    auto credentials = SVAuthenticate::create();
    credentials->setClientID(backend::BackendData::kDefaultClientId);
    credentials->setOpenID(token.openID);
    credentials->setAccessToken(token.accessToken);
    channel->setAuthenticate(credentials);
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. The channel
    // is returned even after a failure.
    EXPECT_TRUE(channel->connectToHost("127.0.0.1", port, 30));
    return channel;
  }
  void add(const Packet& packet, bool authenticated) {
    std::lock_guard lock(mutex_);
    if (packet) packets_.push_back(packet);
    if (authenticated) ++authenticated_;
    // Any packet wakes the waiter in connect(), whose predicate looks at the counter alone and
    // goes back to waiting if it is too low.
    changed_.notify_all();
  }

  backend::ImBackend& im_;
  const uint32_t userId_;
  // Shared by both channels, so their callbacks run one after another. The mutex is still needed
  // because the test reads from its own thread.
  std::shared_ptr<rt::Queue> queue_ = rt::SerialQueue::create("test.peer");
  std::shared_ptr<SVCoreChannel> imChannel_;
  std::shared_ptr<SVCoreChannel> storeChannel_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Packet> packets_;  // guarded by mutex_
  int authenticated_ = 0;        // guarded by mutex_
};

}  // namespace conversation_test

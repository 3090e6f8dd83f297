#include "tools/backend/im/MessageDelivery.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "platform/runtime/dispatch/Clock.h"
#include "proto/MessageStore.pb.h"
#include "proto/WireValues.h"
#include "tools/backend/im/ImBackend.h"
#include "tools/backend/im/ImServices.h"

namespace backend {
namespace {

using wire::CommandId;

// What a user may save: chats, campus notices and mobile broadcasts. Forced
// logouts and the relation, friend-zone and location notices come from the
// servers only; public-account messages travel over HTTP.
bool userMaySend(uint32_t messageType) {
  using wire::MessageType;
  return messageType == wire::value(MessageType::Chat) || messageType == wire::value(MessageType::CampusNotice) ||
         messageType == wire::value(MessageType::MobileBroadcast);
}

ImStoredMessage storedFrom(const wire::saveMessageReq& req) {
  ImStoredMessage m;
  m.senderUserId = req.dwsenderuserid();
  m.senderTermType = req.csendertermtype();
  m.acceptors.assign(req.dwacceptors().begin(), req.dwacceptors().end());
  m.groupId = req.dwgroupid();
  m.groupType = req.cgrouptype();
  m.fromAppId = req.dwfromappid();
  m.toAppId = req.dwtoappid();
  m.messageType = req.dwmessagetype();
  m.content = req.bytesmessagecontent();
  m.messageVersion = req.cmessageversion();
  m.createTime = static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::seconds>(rt::Clock::shared().wallNow().time_since_epoch()).count());
  return m;
}

}  // namespace

wire::pushMessageReq pushOf(const ImStoredMessage& message) {
  wire::pushMessageReq push;
  push.set_dwsenderuserid(message.senderUserId);
  push.set_csendertermtype(message.senderTermType);
  for (uint32_t acceptor : message.acceptors) push.add_acceptor(acceptor);
  push.set_dwgroupid(message.groupId);
  push.set_dwgrouptype(message.groupType);
  push.set_dwfromappid(message.fromAppId);
  push.set_dwtoappid(message.toAppId);
  push.set_dwmessagetype(message.messageType);
  push.set_bytemessagecontent(message.content);
  push.set_cmessageversion(message.messageVersion);
  push.set_strmessageid(message.messageID);
  push.set_dwcreatetime(message.createTime);
  return push;
}

void installMessageSave(ImBackend& backend) {
  backend.messageStoreServer().on(CommandId::SaveMessage, messageSaveHandler(backend));
}

ImFrameServer::Handler messageSaveHandler(ImBackend& backend) {
  ImDirectory& directory = backend.directory();
  ImFrameServer& im = backend.imServer();
  return [&directory, &im](ImRequest& r) {
    auto req = r.decode<wire::saveMessageReq>();
    if (!req.ok()) return r.closeConnection();
    if (!userMaySend(req->dwmessagetype())) {
      // Neither stored nor pushed: a user cannot speak for the servers.
      wire::saveMessageAck refused;
      refused.set_dwresult(kStoreResultRefusedType);
      refused.set_ddwid64(req->ddwid64());
      r.reply(CommandId::SaveMessageAck, refused);
      return;
    }
    // Every save is stored anew, as a store that knows nothing of retries
    // would: a client that sent one message twice shows as two.
    ImStoredMessage message = storedFrom(*req);
    // The sender is who the session proves, whatever the request claims.
    message.senderUserId = r.session().userId;
    const uint32_t createTime = message.createTime;
    message.messageID = directory.saveMessage(message);
    wire::saveMessageAck ack;
    ack.set_dwresult(kStoreResultOk);
    ack.set_strmessageid(message.messageID);
    ack.set_ddwid64(req->ddwid64());
    ack.set_dwcreatetime(createTime);
    r.reply(CommandId::SaveMessageAck, ack);
    if (req->cneedpushmessage() != 1) return;
    const wire::pushMessageReq push = pushOf(message);
    for (uint32_t acceptor : message.acceptors) {
      if (acceptor != message.senderUserId) im.push(acceptor, wire::value(CommandId::ServerPush), &push);
    }
  };
}

}  // namespace backend

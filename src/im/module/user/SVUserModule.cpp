/*
 * Turns presence and push-setting calls into protobuf requests and sorts the replies by command.
 * Apart from the status query, the requests go through send(), which wraps the message in a packet
 * and moves to the module queue, where sendRequest either passes it to the stream or tries to
 * connect. Replies arrive on the same queue in svSocketDidReceivePacket; the two about user status
 * are copied into plain values for the listeners.
 */
#include "im/module/user/SVUserModule.h"

#include "im/core/tcp/SVCorePacket.h"
#include "im/core/tcp/SVSocket.h"
#include "im/module/user/SVUserModuleDelegate.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "proto/ApnsServer.pb.h"
#include "proto/Tcpconn.pb.h"
#include "proto/WireValues.h"

using wire::CommandId;

std::shared_ptr<SVUserModule> SVUserModule::create(std::shared_ptr<rt::Queue> queue) {
  auto module = std::make_shared<SVUserModule>();
  module->initWithDispatchQueue(std::move(queue));
  return module;
}

// The reply handler passes on only the result code, so after two quick changes a listener gets two
// results with nothing to tell which request each belongs to.
void SVUserModule::changeStatus(int32_t status, int32_t /*clientID*/) {
  auto req = std::make_shared<wire::changeStatusReq>();
  req->mutable_newstatus()->set_cstatus(static_cast<uint32_t>(status));
  req->set_dwappid(kAppID);
  req->set_ddwid64(0);
  send(wire::value(CommandId::ChangeStatus), std::move(req));
}

void SVUserModule::changeStatus(int32_t status) { changeStatus(status, sessionCredentials().clientID); }

// Does not use send(), so a query is never kept as the pending packet and never triggers a
// connect. An empty list still sends a request, with no ids in it.
void SVUserModule::requsetUserStatus(const std::vector<uint32_t>& userIDs) {
  auto req = std::make_shared<wire::queryStatusReq>();
  for (uint32_t id : userIDs) req->add_dwrelationuserid(id);
  req->set_dwtoappid(kAppID);
  auto packet = SVCorePacket::packetWithType(wire::value(CommandId::QueryStatus));
  packet->setDataModel(std::move(req));
  onModuleQueue([m = std::static_pointer_cast<SVUserModule>(self()), packet] {
    if (m->svSocket_) m->svSocket_->sendPacket(packet);
  });
}

void SVUserModule::requestDeviceToken() {
  auto req = std::make_shared<wire::AppleUserReportDeviceTokenReq>();
  req->set_dwappid(kAppID);
  // Without a registration the token is empty.
  req->set_strdevicetoken(rt::UserDefaults::standard().stringForKey(kDeviceTokenKey).value_or(""));
  req->set_dwsoftver(1);
  req->set_dwcertype(0);
  req->set_ddwid64(kDeviceTokenRequestID);
  send(wire::value(CommandId::ReportDeviceToken), std::move(req));
}

void SVUserModule::requestApnsMsgNoReader(int32_t count) {
  auto req = std::make_shared<wire::ApnsMsgNoReaderReq>();
  // The count goes out as given; no range is checked here.
  req->set_number(count);
  send(wire::value(CommandId::ApnsMsgNoReader), std::move(req));
}

void SVUserModule::requestApnsMsgSelf(int32_t setting) {
  auto req = std::make_shared<wire::ApnsMsgSelfReq>();
  req->set_number(setting);
  send(wire::value(CommandId::ApnsMsgSelf), std::move(req));
}

void SVUserModule::requestSelectMsgSelf() {
  send(wire::value(CommandId::SelectMsgSelf), std::make_shared<wire::SelectMsgSelfReq>());
}

// Takes over the message: callers move it in and must not change it afterwards, because the packet
// is handed to the module queue and sent later. The captured pointer keeps the module alive until
// then.
void SVUserModule::send(uint32_t command, std::shared_ptr<google::protobuf::Message> message) {
  auto packet = SVCorePacket::packetWithType(command);
  packet->setDataModel(std::move(message));
  onModuleQueue([m = std::static_pointer_cast<SVUserModule>(self()), packet] { m->sendRequest(packet); });
}

// Only one packet can be pending; a further request made while the stream is down replaces it.
void SVUserModule::sendRequest(const std::shared_ptr<SVCorePacket>& packet) {
  if (svSocket_ && svSocket_->isConnected()) {
    svSocket_->sendPacket(packet);
    return;
  }
  // The module has no host: the connect is refused at once and the request
  // is lost with the stream down.
  willSendPacket_ = packet;
  if (svSocket_) static_cast<void>(svSocket_->connectToHost(hostName_, static_cast<uint16_t>(hostPort_), kConnectTimeout));
}

void SVUserModule::svSocketDidReceivePacket(const Socket& /*socket*/, const Packet& packet) {
  moduleQueue()->assertCurrent("SVUserModule::svSocketDidReceivePacket");
  // A command not listed here ends in the default branch and is ignored.
  switch (static_cast<CommandId>(packet->mainType())) {
    case CommandId::ChangeStatusAck:
      // If the body is not available as the expected message, the reply is dropped without telling
      // the listeners; the other cases do the same.
      if (auto ack = packet->dataModelAs<wire::changeStatusAck>()) {
        // Copied out of the packet because the listeners run later, on their own queues.
        const auto result = static_cast<int32_t>(ack->dwresult());
        notifyListeners<SVUserModuleDelegate>([result](SVUserModuleDelegate& d) { d.responseChageuserStatus(result); });
      }
      break;
    case CommandId::QueryStatusAck:
      if (auto ack = packet->dataModelAs<wire::queryStatusAck>()) {
        // The block owns its copy of the entries, and listeners get a reference into it, so one
        // that needs them after the call must copy them. A non-zero result is delivered too, with
        // whatever entries came along.
        std::vector<SVUserStatus> entries;
        for (const auto& info : ack->infos())
          entries.push_back({info.dwuserid(), static_cast<int32_t>(info.ctermtype()), static_cast<int32_t>(info.cstatus())});
        const auto result = static_cast<int32_t>(ack->dwresult());
        notifyListeners<SVUserModuleDelegate>(
            [result, entries](SVUserModuleDelegate& d) { d.responseUserStatus(result, entries); });
      }
      break;
    case CommandId::ReportDeviceTokenAck:
      if (auto ack = packet->dataModelAs<wire::AppleUserReportDeviceTokenAck>())
        rt::Log::info("SVUserModule: device token reported, result {} id {}", ack->dwresult(), ack->ddwid64());
      break;
    case CommandId::ApnsMsgSelfAck:
      if (auto ack = packet->dataModelAs<wire::ApnsMsgSelfAck>())
        rt::Log::info("SVUserModule: push setting set, result {} number {}", ack->cresult(), ack->number());
      break;
    case CommandId::SelectMsgSelfAck:
      if (auto ack = packet->dataModelAs<wire::SelectMsgSelfAck>())
        rt::Log::info("SVUserModule: push setting, result {} status {}", ack->cresult(), ack->status());
      break;
    default:
      break;
  }
}

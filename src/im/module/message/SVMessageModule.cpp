#include "im/module/message/SVMessageModule.h"

#include "im/core/SVAuthenticate.h"
#include "im/core/tcp/SVCorePacket.h"
#include "im/core/tcp/SVSocket.h"
#include "im/message/SVChatMessageCoder.h"
#include "im/message/SVSaveMessage.h"
#include "im/module/message/SVMessageModuleDelegate.h"
#include "im/session/SVKPManager.h"
#include "im/session/SVSessionCredentials.h"
#include "platform/runtime/log/Log.h"
#include "src/proto/MessageStore.pb.h"
#include "src/proto/WireValues.h"

using wire::CommandId;

std::shared_ptr<SVMessageModule> SVMessageModule::create() {
  auto module = std::make_shared<SVMessageModule>();
  module->init();
  return module;
}

void SVMessageModule::SendChatMessage(const std::shared_ptr<SVChatMessaegModel>& model) {
  onModuleQueue([m = std::static_pointer_cast<SVMessageModule>(self()), model] {
    const auto type = static_cast<wire::MessageType>(model->messageType);
    if (type == wire::MessageType::ServiceAccount || type == wire::MessageType::SubscriptionAccount) {
      rt::Log::warn("SVMessageModule: public-account messages go over HTTP, which this client does not send");
      m->reportSaveFailure(model->uniqueID);
      return;
    }
    auto save = SVSaveMessage::fromChatModel(*model);
    if (!save.ok()) {
      rt::Log::warn("SVMessageModule: {}", save.status().toString());
      m->reportSaveFailure(model->uniqueID);
      return;
    }
    auto packet = SVCorePacket::packetWithType(wire::value(CommandId::SaveMessage));
    packet->setDataModel(std::make_shared<wire::saveMessageReq>(save->toRequest()));
    m->send(std::move(packet));
  });
}

void SVMessageModule::requestQueryMessage(uint32_t userID, int32_t terminalType, uint32_t startID, uint32_t count,
                                          int32_t needReadedMessage, int32_t mainCommand) {
  onModuleQueue([m = std::static_pointer_cast<SVMessageModule>(self()), userID, terminalType, startID, count,
                 needReadedMessage, mainCommand] {
    rt::Log::info("SVMessageModule: query {} for user {} terminal {}", mainCommand, userID, terminalType);
    wire::getMessageReq req;
    req.set_dwappid(kAppID);
    req.set_dwbeginindex(startID);
    req.set_dwmaxcount(count);
    req.set_cneedreadedmsg(static_cast<uint32_t>(needReadedMessage));
    req.set_ddwid64(kQueryTag);
    auto packet = SVCorePacket::packetWithType(static_cast<uint32_t>(mainCommand));
    packet->setDataModel(std::make_shared<wire::getMessageReq>(std::move(req)));
    m->send(std::move(packet));
  });
}

void SVMessageModule::requestChangeMessageStatus(const std::vector<std::string>& messageIDs, int32_t status,
                                                 uint32_t ddwid64, int32_t mainCommand) {
  onModuleQueue([m = std::static_pointer_cast<SVMessageModule>(self()), messageIDs, status, ddwid64, mainCommand] {
    wire::changeMessageStatusReq req;
    for (const auto& id : messageIDs) req.add_strmessageid(id);
    req.set_dwappid(kAppID);
    req.set_status(static_cast<uint32_t>(status));
    req.set_ddwid64(ddwid64);
    const auto command = mainCommand == wire::value(CommandId::GetGroupMessageAck) ? CommandId::ChangeGroupMessageStatus
                                                                                   : CommandId::ChangeMessageStatus;
    auto packet = SVCorePacket::packetWithType(wire::value(command));
    packet->setDataModel(std::make_shared<wire::changeMessageStatusReq>(std::move(req)));
    m->send(std::move(packet));
  });
}

void SVMessageModule::reportSaveFailure(uint64_t uniqueID) {
  notifyListeners<SVMessageModuleDelegate>(
      [uniqueID](SVMessageModuleDelegate& d) { d.responeSaveMessage(1, uniqueID, "", 0); });
}

void SVMessageModule::send(std::shared_ptr<SVCorePacket> packet) {
  auto socket = svSocket();
  if (socket->isConnected()) {
    if (session_ != 0) packet->setSessionID(session_);
    socket->sendPacket(std::move(packet));
    return;
  }
  waiting_.push_back(std::move(packet));
  if (!socket->isDisconnected()) return;  // already on its way up
  socket->setAuthenticate(SVSessionCredentials::fromSession());
  socket->setNeedAuthenticate(true);
  socket->setReadTimeout(kReadTimeout);
  if (!socket->connectToHost(hostName_, static_cast<uint16_t>(hostPort_), kConnectTimeout)) {
    waiting_.clear();
    const rt::Status error = canNotConnectError();
    auto m = self();
    notifyListeners<SVCoreModuleDelegate>([m, error](SVCoreModuleDelegate& d) { d.moduleDidDisconnect(m, error); });
  }
}

void SVMessageModule::flushWaiting(const Socket& socket) {
  while (!waiting_.empty()) {
    auto packet = std::move(waiting_.front());
    waiting_.pop_front();
    if (session_ != 0) packet->setSessionID(session_);
    socket->sendPacket(std::move(packet));
  }
}

void SVMessageModule::svSocketSocketDidConnect(const Socket& socket, const std::string& /*hostName*/) {
  if (!socket->isNeedAuthenticate()) flushWaiting(socket);
}

void SVMessageModule::svSocketDidAuthenticate(const Socket& socket, const Packet& packet) {
  session_ = packet->sessionID();
  socket->setReadTimeout(kReadTimeout);
  flushWaiting(socket);
}

void SVMessageModule::svSocketDidNotAuthenticate(const Socket& /*socket*/, int32_t result) {
  rt::Log::warn("SVMessageModule: session check refused ({})", result);
  waiting_.clear();
}

void SVMessageModule::svSocketDidDisconnect(const Socket& socket, const rt::Status& error) {
  waiting_.clear();
  session_ = 0;
  SVCoreModule::svSocketDidDisconnect(socket, error);
}

void SVMessageModule::svSocketDidReceivePacket(const Socket& /*socket*/, const Packet& packet) {
  const auto command = static_cast<CommandId>(packet->mainType());
  switch (command) {
    case CommandId::SaveMessageAck:
      if (auto ack = packet->dataModelAs<wire::saveMessageAck>()) {
        notifyListeners<SVMessageModuleDelegate>([ack](SVMessageModuleDelegate& d) {
          d.responeSaveMessage(static_cast<int32_t>(ack->dwresult()), ack->ddwid64(), ack->strmessageid(),
                               static_cast<int32_t>(ack->dwcreatetime()));
        });
      }
      break;
    case CommandId::GetMessageAck:
    case CommandId::GetGroupMessageAck:
      if (auto ack = packet->dataModelAs<wire::getMessageAck>()) {
        const int32_t mainCommand = static_cast<int32_t>(packet->mainType());
        SVMessageModuleDelegate::Models models;
        std::vector<std::string> ids;
        for (const auto& stored : ack->messages()) {
          ids.push_back(stored.strmessageid());
          if (stored.dwmessagetype() == wire::value(wire::MessageType::FriendZoneNotice)) {
            notifyListeners<SVMessageModuleDelegate>(
                [text = stored.bytemsgcontent(), id = stored.strmessageid(), mainCommand](SVMessageModuleDelegate& d) {
                  d.responseNotificationMessage(text, mainCommand, id);
                });
            continue;
          }
          auto model = SVChatMessageCoder::fromStoredMessage(stored);
          if (model.ok()) {
            models.push_back(*model);
          } else {
            rt::Log::warn("SVMessageModule: stored message {} skipped: {}", stored.strmessageid(),
                          model.status().toString());
          }
        }
        notifyListeners<SVMessageModuleDelegate>([result = static_cast<int32_t>(ack->dwresult()), models,
                                                  count = ack->dwmessagecount(), mainCommand,
                                                  ids](SVMessageModuleDelegate& d) {
          d.responseQueryMessage(result, models, count, mainCommand, ids);
        });
      }
      break;
    case CommandId::ChangeMessageStatusAck:
    case CommandId::ChangeGroupMessageStatusAck:
      if (auto ack = packet->dataModelAs<wire::changeMessageStatusAck>()) {
        notifyListeners<SVMessageModuleDelegate>(
            [result = static_cast<int32_t>(ack->dwresult()), marker = static_cast<uint32_t>(ack->ddwid64()),
             mainCommand = static_cast<int32_t>(packet->mainType())](SVMessageModuleDelegate& d) {
              d.responseChangeMessageStatus(result, marker, mainCommand);
            });
      }
      break;
    default:
      break;
  }
}

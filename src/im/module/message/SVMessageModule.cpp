/*
 * Sends chat-message requests over one socket connection and hands the answers to the storage and
 * the delegates. A request goes through send(): it is transmitted at once on a ready connection
 * and joins inFlight_, or it waits in waiting_ while a connection is brought up. The socket
 * callbacks move link_ between down, connecting and ready, flush what waits, settle what is
 * answered, and after a disconnect decide what is asked again. This state belongs to the module
 * queue: requests post themselves to it, and the callbacks assert that they run on it.
 * Public-account messages branch off to SendHttpChatMessage() before any of this.
 */
#include "im/module/message/SVMessageModule.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include "im/core/SVAuthenticate.h"
#include "im/core/WireIdentifier.h"
#include "im/core/tcp/SVCorePacket.h"
#include "im/core/tcp/SVSocket.h"
#include "im/message/ChatMessageCoder.h"
#include "im/module/message/MessageModuleDelegate.h"
#include "im/module/push/PushContent.h"
#include "im/module/push/SVNotificationModule.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/log/Log.h"
#include "proto/MessageStore.pb.h"
#include "proto/WireValues.h"

using wire::CommandId;

namespace {

bool isPublicAccountType(int32_t messageType) {
  const auto type = static_cast<wire::MessageType>(messageType);
  return type == wire::MessageType::ServiceAccount || type == wire::MessageType::SubscriptionAccount;
}

// Whether a stored message becomes a chat model: its type and kind are taken,
// and a class message comes from a real class (ids from 70000000) unless it is
// a broadcast or a campus notice.
bool takesStoredMessage(const wire::messageContent& stored) {
  const uint32_t type = stored.dwmessagetype();
  const uint32_t kind = stored.cgrouptype();
  const bool typeTaken = type == 1001 || type == 1004 || type == 1005 || type == 1008 || type == 1009;
  const bool kindTaken = kind <= 2 || kind == 4 || kind == 5 || kind == 6 || kind == 8 || kind == 9;
  // A kind 4 message of group 69999999 is refused and one of group 70000000 is taken; types 1008
  // and 1009 pass with either id.
  const bool belowClassThreshold = kind == 4 && stored.dwgroupid() <= 69999999 && type != 1008 && type != 1009;
  return typeTaken && kindTaken && !belowClassThreshold;
}

// Public-account messages have no conversation; broadcasts and campus notices
// have one of their own whatever the record says.
void fileUnderItsConversation(SVChatMessaegModel& model) {
  // For 1008 and 1009 only groupType is replaced and the record's groupID stays, so the
  // conversation is still told apart by that id.
  switch (model.messageType) {
    case 1004:
    case 1005:
      model.groupID = 0;
      model.groupType = 0;
      break;
    case 1009:
      model.groupType = 8;
      break;
    case 1008:
      model.groupType = 9;
      break;
    default:
      break;
  }
}

// The request a reply answers: its command is one below the reply's.
bool answers(const std::shared_ptr<SVCorePacket>& request, const std::shared_ptr<SVCorePacket>& reply) {
  if (request->mainType() + 1 != reply->mainType()) return false;
  // Several saves can be out at once, so a save is matched by its local id too. Other requests
  // match by command alone, and the caller's front-to-back search then settles the oldest of that
  // kind.
  if (reply->mainType() != wire::value(CommandId::SaveMessageAck)) return true;
  auto ack = reply->dataModelAs<wire::saveMessageAck>();
  auto req = request->dataModelAs<wire::saveMessageReq>();
  // If either body is missing, the pair counts as no match and the save stays in flight.
  return ack && req && ack->ddwid64() == req->ddwid64();
}

bool isOfflineQuery(const std::shared_ptr<SVCorePacket>& request) {
  return request->mainType() == wire::value(CommandId::GetMessage) ||
         request->mainType() == wire::value(CommandId::GetGroupMessage);
}

// The id of the first stored message in the head of an encoded getMessageAck
// (messages are field 2, a message's id its field 1), or "" when the head
// ends before it.
std::string firstMessageIdIn(const std::string& head) {
  using google::protobuf::internal::WireFormatLite;
  // The fields are walked by hand because the head may stop in the middle of a message, where
  // parsing it as a whole getMessageAck would fail.
  google::protobuf::io::CodedInputStream in(reinterpret_cast<const uint8_t*>(head.data()),
                                            static_cast<int>(head.size()));
  auto isField = [](uint32_t tag, int number) {
    return WireFormatLite::GetTagFieldNumber(tag) == number &&
           WireFormatLite::GetTagWireType(tag) == WireFormatLite::WIRETYPE_LENGTH_DELIMITED;
  };
  // ReadTag answers 0 at the end of the bytes as well as at a pushed limit, which ends both loops.
  for (uint32_t tag = in.ReadTag(); tag != 0; tag = in.ReadTag()) {
    if (!isField(tag, 2)) {
      if (!WireFormatLite::SkipField(&in, tag)) return {};
      continue;
    }
    uint32_t length = 0;
    if (!in.ReadVarint32(&length)) return {};
    // Keeps the inner loop inside the first message, so an id of the second one is not taken for
    // its own. The length is the declared one and may exceed the bytes at hand; it is clamped
    // because PushLimit takes an int. Each path from here returns, so the limit is not popped.
    in.PushLimit(static_cast<int>(std::min<uint32_t>(length, INT32_MAX)));
    for (uint32_t inner = in.ReadTag(); inner != 0; inner = in.ReadTag()) {
      if (!isField(inner, 1)) {
        if (!WireFormatLite::SkipField(&in, inner)) return {};
        continue;
      }
      std::string id;
      uint32_t size = 0;
      // ReadString fails when the head ends inside the id, so a cut-off id is answered as "" and
      // not in part.
      if (!in.ReadVarint32(&size) || !in.ReadString(&id, static_cast<int>(size))) return {};
      return id;
    }
    // The first message had no id. Later messages are not searched, since their id would name the
    // wrong one.
    return {};
  }
  return {};
}

}  // namespace

std::shared_ptr<SVMessageModule> SVMessageModule::create() {
  auto module = std::make_shared<SVMessageModule>();
  module->init();
  return module;
}

std::shared_ptr<SVMessageModule> SVMessageModule::create(std::shared_ptr<SVMessageStorage> storage,
                                                         std::shared_ptr<rt::Queue> queue) {
  // The set-up runs after make_shared and not in a constructor, because it calls
  // shared_from_this(), which needs an owning shared_ptr.
  auto module = std::make_shared<SVMessageModule>();
  module->initWithMessageStorage(std::move(storage), std::move(queue));
  return module;
}

void SVMessageModule::initWithMessageStorage(std::shared_ptr<SVMessageStorage> storage,
                                             std::shared_ptr<rt::Queue> queue) {
  // The queue has to be set first: moduleQueue() is handed to the storage below.
  initWithDispatchQueue(std::move(queue));
  if (!storage) return;
  auto self = std::static_pointer_cast<SVMessageModule>(shared_from_this());
  // The storage is kept only when it accepts this module as its parent. Otherwise messageStorage_
  // stays empty and the module works without one, which is why its users test the pointer.
  if (storage->configureWithParent(self, moduleQueue())) {
    messageStorage_ = std::move(storage);
  } else {
    rt::Log::error("{}: {} - Unable to configure storage!", "SVMessageModule.cpp", "initWithMessageStorage");
  }
}

std::shared_ptr<SVMessageStorage> SVMessageModule::messageStorage() {
  std::shared_ptr<SVMessageStorage> storage;
  // Capturing the local by reference holds because the call waits for the block to finish.
  onModuleQueueAndWait([&] { storage = messageStorage_; });
  return storage;
}

void SVMessageModule::setMessageStorage(std::shared_ptr<SVMessageStorage> storage) {
  // The storage is taken as it is: configureWithParent() is not called on this path, unlike in
  // initWithMessageStorage().
  onModuleQueue([m = std::static_pointer_cast<SVMessageModule>(self()), storage = std::move(storage)]() mutable {
    m->messageStorage_ = std::move(storage);
  });
}

// Requests.

void SVMessageModule::SendChatMessage(const std::shared_ptr<SVChatMessaegModel>& chatModel) {
  // The captured shared_ptr keeps the module alive until the block has run; the other posted
  // requests do the same.
  onModuleQueue([m = std::static_pointer_cast<SVMessageModule>(self()), chatModel] {
    if (isPublicAccountType(chatModel->messageType)) {
      m->SendHttpChatMessage(chatModel);
      return;
    }
    auto model = chatModel;
    if (m->messageStorage_) {
      // The storage may answer another model to send in place of this one; null keeps the
      // caller's.
      if (auto replaced = m->messageStorage_->sendChatMessage(model)) model = std::move(replaced);
    }
    auto save = SVSaveMessage::fromChatModel(*model);
    if (!save.ok()) {
      rt::Log::warn("SVMessageModule: {}", save.status().toString());
      // A message that cannot be encoded never reaches the socket, so its failure is reported
      // here, in the form a server's answer would take and under the local id.
      m->reportSaveResult(1, model->uniqueID);
      return;
    }
    m->requestSaveMessage(*save);
  });
}

void SVMessageModule::requestSaveMessage(const SVSaveMessage& save) {
  // toRequest() runs while the capture is built, so the block holds its own request and does not
  // refer to save later.
  onModuleQueue([m = std::static_pointer_cast<SVMessageModule>(self()), request = save.toRequest()] {
    auto packet = SVCorePacket::packetWithType(wire::value(CommandId::SaveMessage));
    packet->setDataModel(std::make_shared<wire::saveMessageReq>(request));
    m->send(std::move(packet));
  });
}

void SVMessageModule::requestQueryMessage(uint32_t userID, int32_t terminalType, uint32_t startID, uint32_t count,
                                          int32_t needReadedMessage, int32_t mainCommand) {
  // Neither request carries a token: the connection's session check proves them.
  requestQueryMessage(userID, terminalType, "", 0, "", startID, count, needReadedMessage, mainCommand);
}

// The unnamed parameters are ignored: the request carries kAppID whatever the caller passes.
// mainCommand becomes the packet's type and so decides which query is made. kQueryTag is the same
// for each query, and the answer is matched by command, not by this tag.
void SVMessageModule::requestQueryMessage(uint32_t /*userID*/, int32_t /*terminalType*/, const std::string& /*token*/,
                                          uint32_t /*appid*/, const std::string& /*apppwd*/, uint32_t startID,
                                          uint32_t count, int32_t needReadedMessage, int32_t mainCommand) {
  onModuleQueue([m = std::static_pointer_cast<SVMessageModule>(self()), startID, count, needReadedMessage,
                 mainCommand] {
    rt::Log::info("查询消息请求:{}", mainCommand);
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
  requestChangeMessageStatus(messageIDs, status, "", 0, "", ddwid64, mainCommand);
}

void SVMessageModule::requestChangeMessageStatus(const std::vector<std::string>& messageIDs, int32_t status,
                                                 const std::string& /*token*/, uint32_t /*appID*/,
                                                 const std::string& /*appPWD*/, uint32_t ddwid64,
                                                 int32_t mainCommand) {
  onModuleQueue([m = std::static_pointer_cast<SVMessageModule>(self()), messageIDs, status, ddwid64, mainCommand] {
    rt::Log::info("改变消息状态请求");
    wire::changeMessageStatusReq req;
    for (const auto& id : messageIDs) req.add_strmessageid(id);
    req.set_dwappid(kAppID);
    req.set_status(static_cast<uint32_t>(status));
    req.set_ddwid64(ddwid64);
    // mainCommand is the command of the answer the ids came with, as responseQueryMessage() hands
    // it on. The group answer selects the group status change, and any other value the plain one.
    const auto command = mainCommand == wire::value(CommandId::GetGroupMessageAck) ? CommandId::ChangeGroupMessageStatus
                                                                                   : CommandId::ChangeMessageStatus;
    auto packet = SVCorePacket::packetWithType(wire::value(command));
    packet->setDataModel(std::make_shared<wire::changeMessageStatusReq>(std::move(req)));
    m->send(std::move(packet));
  });
}

void SVMessageModule::sendPacket(std::shared_ptr<SVCorePacket> packet, uint32_t clientID, const std::string& clientKey,
                                 const std::string& openID, const std::string& accessToken, int32_t terminalType) {
  auto credentials = SVAuthenticate::create();
  credentials->setClientID(clientID);
  credentials->setClientKey(clientKey);
  credentials->setOpenID(openID);
  credentials->setAccessToken(accessToken);
  credentials->setTerminaltype(static_cast<uint32_t>(terminalType));
  onModuleQueue([m = std::static_pointer_cast<SVMessageModule>(self()), packet = std::move(packet), credentials] {
    // Stored before send(), which compares the wanted open id with that of the connection: another
    // id here drops the connection and opens a new one. The credentials stay in force for later
    // requests, ahead of the session's own.
    m->credentials_ = credentials;
    m->svSocket()->setAuthenticate(credentials);
    m->send(packet);
  });
}

void SVMessageModule::requestServersList() {
  onModuleQueue([m = std::static_pointer_cast<SVMessageModule>(self())] {
    // The connection has to go before the host changes. With the link down, send() below queues
    // the packet and connects, using the host name and port set just before it. Without session
    // access these are "" and 0.
    m->dropConnection(m->svSocket());
    m->waiting_.clear();
    auto access = m->sessionAccess();
    m->hostName_ = access ? access->serverListHostName() : std::string();
    m->hostPort_ = access ? access->serverListHostPort() : 0;
    m->send(SVCorePacket::packetWithType(wire::value(CommandId::ServerList)));
  });
}

// Delivery.

void SVMessageModule::dropConnection(const Socket& socket) {
  // What the dropped connection still reports, up to its end (told or not),
  // is passed over.
  if (link_ != Link::kDown) {
    // Set before disconnect(), so that reports of the old connection find the flag already up; the
    // callbacks return early while it is set.
    dropping_ = true;
    socket->disconnect();
  }
  // The link counts as down at once, without waiting for the socket's report, so send() may open
  // the next connection straight away. Requests in flight are forgotten, not asked again.
  link_ = Link::kDown;
  inFlight_.clear();
}

// Credentials given to sendPacket() come first, then those of the session; without either, an
// empty object is answered, so callers need no null check.
std::shared_ptr<SVAuthenticate> SVMessageModule::wantedAuthenticate() const {
  if (credentials_) return credentials_;
  auto access = sessionAccess();
  return access ? access->sessionAuthenticate() : SVAuthenticate::create();
}

void SVMessageModule::send(std::shared_ptr<SVCorePacket> packet) {
  auto socket = svSocket();
  // A connection opened for the user who has logged out never carries the
  // next user's requests (their offline messages, their saves).
  // Requests still waiting were the previous user's: they go with it.
  if (link_ != Link::kDown && wantedAuthenticate()->openID() != connectedOpenID_) {
    dropConnection(socket);
    waiting_.clear();
  }
  // Ready as far as the module has heard, and not ended since: a connection
  // whose end is still on its way here takes nothing more (the request waits
  // for the connection that end brings).
  if (link_ == Link::kReady && socket->isConnected()) {
    // Starts at 1 because the request goes out on a connection now. A queued request starts at 0,
    // and connectForWaiting() counts its first connection.
    transmit(socket, Pending{std::move(packet), 1});
    return;
  }
  waiting_.push_back(Pending{std::move(packet), 0});
  if (link_ != Link::kDown) return;  // on its way up, or its end not heard yet
  // No connection could even be started, so no later callback would flush the list. It is emptied,
  // and the listeners are told at once.
  if (!connectForWaiting(socket)) {
    waiting_.clear();
    const rt::Status error = canNotConnectError();
    auto m = self();
    notifyListeners<SVCoreModuleDelegate>([m, error](SVCoreModuleDelegate& d) { d.moduleDidDisconnect(m, error); });
  }
}

bool SVMessageModule::connectForWaiting(const Socket& socket) {
  // Counts connections tried, not packets sent. A request that joins while the link is already
  // coming up keeps its 0, so this connection is not held against it.
  for (auto& pending : waiting_) ++pending.attempts;
  auto authenticate = wantedAuthenticate();
  // Remembered so that send() can notice a change of user while this connection is up.
  connectedOpenID_ = authenticate->openID();
  socket->setAuthenticate(authenticate);
  socket->setNeedAuthenticate(true);
  // Set before the connection: the read that waits for the first answers
  // starts on the socket's queue as soon as the session check is answered,
  // before this module hears of it.
  socket->setReadTimeout(kReadTimeout);
  // On false link_ is left as it was, and the caller clears waiting_. True means only that
  // connecting has begun; the link becomes ready in a later callback.
  if (!socket->connectToHost(hostName_, static_cast<uint16_t>(hostPort_), kConnectTimeout)) return false;
  link_ = Link::kConnecting;
  return true;
}

void SVMessageModule::transmit(const Socket& socket, Pending pending) {
  // The session is stamped when the packet goes out and not when it is built, so a request asked
  // again after a reconnect carries the new session. 0 stands for no session.
  if (session_ != 0) pending.packet->setSessionID(session_);
  socket->sendPacket(pending.packet);
  // Kept after sending so that a reply can be matched to it, or the request repeated if the
  // connection ends first.
  inFlight_.push_back(std::move(pending));
}

// Sends in the order of arrival, each request leaving waiting_ before it enters inFlight_, so it
// is never in both lists.
void SVMessageModule::flushWaiting(const Socket& socket) {
  while (!waiting_.empty()) {
    Pending pending = std::move(waiting_.front());
    waiting_.pop_front();
    transmit(socket, std::move(pending));
  }
}

void SVMessageModule::settleInFlight(const Packet& reply) {
  auto it = std::find_if(inFlight_.begin(), inFlight_.end(),
                         [&](const Pending& pending) { return answers(pending.packet, reply); });
  // A reply without a matching request changes nothing here and is still dispatched by the caller.
  if (it != inFlight_.end()) inFlight_.erase(it);
}

void SVMessageModule::svSocketSocketDidConnect(const Socket& socket, const std::string& /*hostName*/) {
  moduleQueue()->assertCurrent("SVMessageModule::svSocketSocketDidConnect");
  if (dropping_) return;
  // A connection that needs the session check is not ready yet; svSocketDidAuthenticate() flushes
  // the list instead. connectForWaiting() asks for that check.
  if (socket->isNeedAuthenticate()) return;
  link_ = Link::kReady;
  flushWaiting(socket);
}

void SVMessageModule::svSocketDidAuthenticate(const Socket& socket, const Packet& packet) {
  moduleQueue()->assertCurrent("SVMessageModule::svSocketDidAuthenticate");
  if (dropping_) return;
  // Has to precede flushWaiting(), since transmit() stamps this id on the packets.
  session_ = packet->sessionID();
  link_ = Link::kReady;
  flushWaiting(socket);
}

void SVMessageModule::svSocketDidNotAuthenticate(const Socket& /*socket*/, int32_t result) {
  moduleQueue()->assertCurrent("SVMessageModule::svSocketDidNotAuthenticate");
  if (dropping_) return;
  rt::Log::warn("SVMessageModule: session check refused ({})", result);
  // With both lists empty, the disconnect that follows finds nothing to reconnect for.
  waiting_.clear();
  inFlight_.clear();
}

void SVMessageModule::svSocketDidDisconnect(const Socket& socket, const rt::Status& error) {
  moduleQueue()->assertCurrent("SVMessageModule::svSocketDidDisconnect");
  if (dropping_) {
    // This is the end that dropConnection() asked for. It must not touch link_ or the lists, which
    // may already serve the next connection.
    dropping_ = false;
    return;
  }
  session_ = 0;
  link_ = Link::kDown;
  // What was out beside a refused reply gets its connection back.
  if (std::exchange(endsForRefusal_, false)) {
    // A request sent beside the refused page gets back the attempt this connection cost it, going
    // from 1 to 0 for example, so refused pages do not push it towards kMaxAttempts. The exchange
    // clears the flag, so the next disconnect counts as usual.
    for (auto& pending : inFlight_) pending.attempts = std::max(0, pending.attempts - 1);
  }
  if (error.domain() == SVSocket::kErrorDomain && error.code() == SVSocket::kErrorNotAuthenticated) {
    waiting_.clear();  // the same credentials would be refused again
    inFlight_.clear();
  }
  // A save that was out may be stored already: it ends as failed. Queries and
  // status changes that were out go first again, then what never left.
  for (auto it = inFlight_.rbegin(); it != inFlight_.rend(); ++it) {
    if (it->packet->mainType() == wire::value(CommandId::SaveMessage)) {
      auto request = it->packet->dataModelAs<wire::saveMessageReq>();
      if (request) reportSaveResult(kSaveCutOff, request->ddwid64());
      continue;
    }
    waiting_.push_front(std::move(*it));
  }
  inFlight_.clear();
  std::vector<int32_t> dropped;
  std::erase_if(waiting_, [&dropped](const Pending& pending) {
    // Applies to the repeated and the never-sent requests alike. The delegates learn only the
    // command numbers of what was given up.
    if (pending.attempts < kMaxAttempts) return false;
    dropped.push_back(static_cast<int32_t>(pending.packet->mainType()));
    return true;
  });
  if (!dropped.empty()) {
    rt::Log::warn("SVMessageModule: {} request(s) dropped after {} connections", dropped.size(), kMaxAttempts);
    notifyListeners<MessageModuleDelegate>([dropped](MessageModuleDelegate& d) { d.requestsDropped(dropped); });
  }
  SVCoreModule::svSocketDidDisconnect(socket, error);
  // With nothing left to ask, the link stays down until the next send().
  if (waiting_.empty()) return;
  rt::Log::info("SVMessageModule: reconnecting for {} request(s)", waiting_.size());
  if (!connectForWaiting(socket)) waiting_.clear();
}

// The end of a dropped connection can be reported here or in svSocketDidDisconnect(); either one
// clears the flag, and callbacks count again from then on.
void SVMessageModule::svSocketWasToldToDisconnect(const Socket& /*socket*/) {
  moduleQueue()->assertCurrent("SVMessageModule::svSocketWasToldToDisconnect");
  dropping_ = false;  // only requestServersList() tells the channel to end
}

// Replies.

void SVMessageModule::svSocketDidReceivePacket(const Socket& /*socket*/, const Packet& packet) {
  moduleQueue()->assertCurrent("SVMessageModule::svSocketDidReceivePacket");
  if (dropping_) return;
  rt::Log::debug("5001,5003,5005:{}", packet->mainType());
  // Settled before dispatching, so an answered request is not repeated if the connection ends from
  // here on. This also holds for replies whose body turns out to be missing.
  settleInFlight(packet);
  switch (static_cast<CommandId>(packet->mainType())) {
    case CommandId::GetMessageAck:
    case CommandId::GetGroupMessageAck:
      dispatchQueryMessageResponse(packet);
      break;
    case CommandId::ChangeMessageStatusAck:
    case CommandId::ChangeGroupMessageStatusAck:
      dispatchChangeMessageStatusResponse(packet);
      break;
    case CommandId::SaveMessageAck:
      dispatchSaveMessageResponse(packet);
      break;
    default:
      break;
  }
}

void SVMessageModule::svSocketDidRefuseFrame(const Socket& /*socket*/, const RefusedFrame& frame) {
  moduleQueue()->assertCurrent("SVMessageModule::svSocketDidRefuseFrame");
  if (dropping_) return;
  auto it = std::find_if(inFlight_.begin(), inFlight_.end(), [&](const Pending& pending) {
    // Only the type and the head of the refused frame are known, so the query is found by the rule
    // that a reply's command is one above the request's.
    return isOfflineQuery(pending.packet) && pending.packet->mainType() + 1 == frame.mainType;
  });
  if (it == inFlight_.end()) return;  // an ordinary bad frame: its requests are asked again
  auto query = it->packet->dataModelAs<wire::getMessageReq>();
  // Taken out so that the disconnect does not ask for the same page again, which would be refused
  // again. The delegates get the page size and the first id instead and can choose a different
  // request.
  inFlight_.erase(it);
  // Read by svSocketDidDisconnect() when this connection ends.
  endsForRefusal_ = true;
  const uint32_t count = query ? query->dwmaxcount() : 0;
  const std::string firstID = firstMessageIdIn(frame.payloadHead);
  rt::Log::warn("SVMessageModule: offline page of {} refused ({} bytes), first message '{}'", count, frame.length,
                firstID);
  notifyListeners<MessageModuleDelegate>([command = static_cast<int32_t>(frame.mainType), count, firstID,
                                          length = frame.length](MessageModuleDelegate& d) {
    d.responseQueryRefused(command, count, firstID, length);
  });
}

void SVMessageModule::dispatchSaveMessageResponse(const Packet& packet) {
  auto ack = packet->dataModelAs<wire::saveMessageAck>();
  if (!ack) return;
  // The id the server gave the sent message is what its row keeps.
  const std::string messageID = ack->strmessageid().empty() ? std::string() : WireIdentifier::keptId(ack->strmessageid());
  // The row is found by the local id sent with the save. The storage is updated before the
  // delegates are notified.
  if (messageStorage_) messageStorage_->sendSuccessedUpdataMessageID(messageID, ack->ddwid64());
  notifyListeners<MessageModuleDelegate>([ack, messageID](MessageModuleDelegate& d) {
    d.responeSaveMessage(static_cast<int32_t>(ack->dwresult()), ack->ddwid64(), messageID,
                         static_cast<int32_t>(ack->dwcreatetime()));
  });
}

void SVMessageModule::dispatchChangeMessageStatusResponse(const Packet& packet) {
  auto ack = packet->dataModelAs<wire::changeMessageStatusAck>();
  if (!ack) return;
  notifyListeners<MessageModuleDelegate>(
      [result = static_cast<int32_t>(ack->dwresult()), marker = static_cast<uint32_t>(ack->ddwid64()),
       mainCommand = static_cast<int32_t>(packet->mainType())](MessageModuleDelegate& d) {
        d.responseChangeMessageStatus(result, marker, mainCommand);
      });
}

void SVMessageModule::dispatchQueryMessageResponse(const Packet& packet) {
  auto ack = packet->dataModelAs<wire::getMessageAck>();
  if (!ack) return;
  rt::Log::debug("shoudao lix ian");
  const int32_t mainCommand = static_cast<int32_t>(packet->mainType());
  MessageModuleDelegate::Models models;
  std::vector<std::string> ids;
  for (const auto& stored : ack->messages()) {
    // Without an id the message could not be acknowledged, so it is left out of both lists.
    if (stored.strmessageid().empty()) {
      rt::Log::warn("SVMessageModule: a stored message without an id refused");
      continue;
    }
    // Collected before any filter, so messages that yield no model are listed too. A page of three
    // with one type not taken gives three ids and two models.
    ids.push_back(stored.strmessageid());
    if (stored.dwmessagetype() == wire::value(wire::MessageType::FriendZoneNotice)) {
      notifyListeners<MessageModuleDelegate>(
          [text = stored.bytemsgcontent(), id = stored.strmessageid()](MessageModuleDelegate& d) {
            d.responseNotificationMessage(text, 1003, id);
          });
      continue;
    }
    if (stored.dwmessagetype() == wire::value(wire::MessageType::LocationNotice)) {
      // Its id is acknowledged with the page, so it is handed on as its push
      // would be (the location store files it) rather than lost.
      rt::NotificationCenter::defaultCenter().postNotificationName(SVNotificationModule::kLocationNotification,
                                                                   PushContent::bytes(stored.bytemsgcontent()));
      continue;
    }
    if (!takesStoredMessage(stored)) continue;
    auto model = ChatMessageCoder::fromStoredMessage(stored);
    // One unreadable message does not stop the page: its id is already in the list, and the loop
    // goes on.
    if (!model.ok()) {
      rt::Log::warn("SVMessageModule: stored message {} skipped: {}", stored.strmessageid(), model.status().toString());
      continue;
    }
    // Done after decoding because it overrides the group fields the record gave the model.
    fileUnderItsConversation(**model);
    models.push_back(*model);
  }
  // Sent for an empty page as well, so the requester hears that the query has ended. count is the
  // number the server states and can differ from the size of models.
  notifyListeners<MessageModuleDelegate>([result = static_cast<int32_t>(ack->dwresult()), models,
                                            count = ack->dwmessagecount(), mainCommand,
                                            ids](MessageModuleDelegate& d) {
    d.responseQueryMessage(result, models, count, mainCommand, ids);
  });
}

// Ends a save without a server's answer, through the same delegate call as a real one; the empty
// message id and the time 0 show that no row was confirmed.
void SVMessageModule::reportSaveResult(int32_t result, uint64_t uniqueID) {
  notifyListeners<MessageModuleDelegate>(
      [result, uniqueID](MessageModuleDelegate& d) { d.responeSaveMessage(result, uniqueID, "", 0); });
}

/*
 * Runs single request-and-reply exchanges with the entry host and chains the token exchange into
 * the server list. A request parks its packet, starts the connect and arms a deadline; token
 * requests go out from the connect callback, the server list only from the authentication
 * callback. The first packet received closes the channel and is matched against the parked request
 * before it is handled. The parked packet and the deadline are shared by all exchanges, so the
 * steps run on the module queue and their order matters.
 */
#include "im/module/login/SVLoginModule.h"

#include "im/core/SVAuthenticate.h"
#include "im/core/tcp/Arc4Util.h"
#include "im/core/tcp/SVCorePacket.h"
#include "im/core/tcp/SVSocket.h"
#include "im/module/login/LoginModuleDelegate.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/log/Log.h"
#include "proto/Getserverlistproto.pb.h"
#include "proto/Login.pb.h"
#include "proto/ServerAddress.h"
#include "proto/WireValues.h"

using wire::CommandId;

namespace {

// Arc4 is symmetric: running the encode step over enciphered bytes with the same key gives back
// the plain bytes.
std::string decipher(const std::string& bytes) {
  return wire::ServerAddress::latin1Text(Arc4Util::encodeArc4_data(bytes, Arc4Util::getArc4PasswordType()));
}

}  // namespace

std::shared_ptr<SVLoginModule> SVLoginModule::create(std::string hostName, uint32_t hostPort) {
  auto module = std::make_shared<SVLoginModule>();
  module->initWithHostname(std::move(hostName), hostPort);
  return module;
}

// Credentials are read when the call is made, not when the queued work runs, so a later change in
// the session does not affect this request. Without a session access they are empty.
void SVLoginModule::loginRequest(const std::string& userName, const std::string& password) {
  const auto credentials = sessionCredentials();
  loginRequest(userName, password, credentials.clientID, credentials.clientKey);
}

void SVLoginModule::loginRequest(const std::string& userName, const std::string& password, int32_t clientID,
                                 const std::string& clientSecret) {
  onModuleQueue([m = std::static_pointer_cast<SVLoginModule>(self()), userName, password, clientID, clientSecret] {
    wire::loginReq req;
    req.set_dwclientid(static_cast<uint32_t>(clientID));
    req.set_strclientsecret(clientSecret);
    req.set_strgranttype(std::string(wire::kGrantTypePassword));
    req.set_strusername(userName);
    req.set_bytespassword(Arc4Util::encodeArc4_data(password, Arc4Util::getArc4PasswordType()));
    req.set_strscope(std::string(wire::kScopeAll));
    auto packet = SVCorePacket::packetWithType(wire::value(CommandId::Login));
    packet->setDataModel(std::make_shared<wire::loginReq>(std::move(req)));
    m->sendWithoutAuthentication(std::move(packet));
  });
}

void SVLoginModule::refurshToken() {
  const auto credentials = sessionCredentials();
  refurshToken(credentials.refreshToken, credentials.clientID, credentials.clientKey);
}

void SVLoginModule::refurshToken(const std::string& refreshToken, int32_t clientID, const std::string& clientSecret) {
  onModuleQueue([m = std::static_pointer_cast<SVLoginModule>(self()), refreshToken, clientID, clientSecret] {
    wire::refreshTokenReq req;
    req.set_dwclientid(static_cast<uint32_t>(clientID));
    req.set_strclientsecret(clientSecret);
    req.set_strrefreshtoken(refreshToken);
    req.set_strgranttype(std::string(wire::kGrantTypePassword));
    req.set_ddwid64(0);
    auto packet = SVCorePacket::packetWithType(wire::value(CommandId::RefreshToken));
    packet->setDataModel(std::make_shared<wire::refreshTokenReq>(std::move(req)));
    m->sendWithoutAuthentication(std::move(packet));
  });
}

// The flag is set before sendPacket(), which may start the connect at once. It has to be set each
// time because the channel is reused and serversListOnQueue() turns it on. The deadline comes last
// so that armDeadline() can see whether the connect was refused.
void SVLoginModule::sendWithoutAuthentication(std::shared_ptr<SVCorePacket> packet) {
  svSocket()->setNeedAuthenticate(false);
  sendPacket(std::move(packet));
  armDeadline();
}

void SVLoginModule::armDeadline() {
  endDeadline();
  // A connect refused at once was reported already.
  if (svSocket()->isDisconnected()) return;
  // A one-shot timer that holds the module weakly. It can fire before the socket's own limits add
  // up: 30 s to connect plus 15 s to read is 45 s, but the exchange ends at 40 s.
  deadline_ = rt::Timer::create(rt::seconds(kExchangeDeadline), false, moduleQueue(),
                                rt::weakCallback(std::static_pointer_cast<SVLoginModule>(self()),
                                                 &SVLoginModule::exchangeTimedOut));
}

void SVLoginModule::endDeadline() {
  if (deadline_) deadline_->invalidate();
  deadline_.reset();
}

void SVLoginModule::exchangeTimedOut() {
  moduleQueue()->assertCurrent("SVLoginModule::exchangeTimedOut");
  deadline_.reset();
  // The command number is taken before the packet is dropped, since the error text needs it: an
  // unanswered server list reads "No answer to command 9000 in time".
  const uint32_t asked = willSendPacket_ ? willSendPacket_->mainType() : 0;
  willSendPacket_.reset();
  rt::Log::warn("SVLoginModule: no answer to {} within {} s", asked, kExchangeDeadline);
  // Told to close, the channel reports nothing of its own.
  svSocket()->disconnect();
  const rt::Status error = rt::Status::Error(std::string(kErrorDomain), kErrorTimedOut,
                                             "No answer to command " + std::to_string(asked) + " in time");
  auto m = self();
  notifyListeners<SVCoreModuleDelegate>([m, error](SVCoreModuleDelegate& d) { d.moduleDidDisconnect(m, error); });
}

void SVLoginModule::svSocketDidDisconnect(const Socket& socket, const rt::Status& error) {
  // Stopped first, so that a connection already reported as lost is not reported again as timed
  // out.
  endDeadline();
  SVCoreModule::svSocketDidDisconnect(socket, error);
}

void SVLoginModule::requestServersList() {
  onModuleQueue([m = std::static_pointer_cast<SVLoginModule>(self())] { m->serversListOnQueue(); });
}

void SVLoginModule::serversListOnQueue() {
  auto packet = SVCorePacket::packetWithType(wire::value(CommandId::ServerList));
  auto socket = svSocket();
  // A channel still connected would make sendPacket() send at once and skip the session check, so
  // it is closed first.
  if (!socket->isDisconnected()) socket->disconnect();
  auto access = sessionAccess();
  // The session's server-list address replaces the host given to create(), for later token
  // requests on this module too. Without an access the host is empty and the port 0.
  hostName_ = access ? access->serverListHostName() : std::string();
  hostPort_ = access ? access->serverListHostPort() : 0;
  socket->setAuthenticate(access ? access->sessionAuthenticate() : SVAuthenticate::create());
  socket->setNeedAuthenticate(true);
  sendPacket(std::move(packet));
  armDeadline();
}

void SVLoginModule::svSocketSocketDidConnect(const Socket& socket, const std::string& /*hostName*/) {
  moduleQueue()->assertCurrent("SVLoginModule::svSocketSocketDidConnect");
  // The server list has to wait for the session check; svSocketDidAuthenticate() sends it and
  // starts the read.
  if (willSendPacket_ && willSendPacket_->mainType() == wire::value(CommandId::ServerList)) return;
  if (willSendPacket_) socket->sendPacket(willSendPacket_);
  socket->readDataWithTimeout(kReadTimeout);
}

void SVLoginModule::svSocketDidAuthenticate(const Socket& socket, const Packet& /*packet*/) {
  moduleQueue()->assertCurrent("SVLoginModule::svSocketDidAuthenticate");
  if (willSendPacket_) socket->sendPacket(willSendPacket_);
  socket->readDataWithTimeout(kReadTimeout);
}

void SVLoginModule::svSocketDidReceivePacket(const Socket& socket, const Packet& packet) {
  moduleQueue()->assertCurrent("SVLoginModule::svSocketDidReceivePacket");
  // The old exchange is fully cleared before the reply is handled, because handleLoginAck() starts
  // the next one from inside the switch. Clearing afterwards would cancel the new deadline and
  // drop the new pending packet.
  endDeadline();
  socket->disconnect();
  const uint32_t asked = willSendPacket_ ? willSendPacket_->mainType() : 0;
  willSendPacket_.reset();
  // The one reply read is the answer to what was asked, or the exchange failed.
  bool answered = false;
  // A reply's command is its request's plus one: 1000 expects 1001, so a 1003 arriving then counts
  // as a bad answer. With nothing pending, asked is 0 and the reply's own command decides.
  if (asked == 0 || packet->mainType() == asked + 1) {
    switch (static_cast<CommandId>(packet->mainType())) {
      case CommandId::LoginAck:
        answered = handleLoginAck(packet);
        break;
      case CommandId::RefreshTokenAck:
        // A payload that does not decode leaves answered false and ends in the bad-answer report
        // below.
        if (auto ack = packet->dataModelAs<wire::refreshTokenAck>()) {
          answered = true;
          notifyListeners<LoginModuleDelegate>(
              [result = ack->dwresult()](LoginModuleDelegate& d) { d.responseContractToken(result); });
        }
        break;
      case CommandId::ServerListAck:
        answered = handleServerList(packet);
        break;
      default:
        break;
    }
  }
  if (answered) return;
  rt::Log::warn("SVLoginModule: command {} is no answer to {}", packet->mainType(), asked);
  const rt::Status error = badAnswerError(packet->mainType());
  auto m = self();
  notifyListeners<SVCoreModuleDelegate>([m, error](SVCoreModuleDelegate& d) { d.moduleDidDisconnect(m, error); });
}

rt::Status SVLoginModule::badAnswerError(uint32_t command) {
  return rt::Status::Error(std::string(kErrorDomain), kErrorBadAnswer,
                           "The server's answer (command " + std::to_string(command) + ") could not be read");
}

bool SVLoginModule::handleLoginAck(const Packet& packet) {
  auto ack = packet->dataModelAs<wire::loginAck>();
  if (!ack) return false;
  ImLoginTokens tokens;  // a refused login clears them
  if (ack->dwresult() == 0) {
    tokens.accessToken = ack->straccesstoken();
    tokens.tokenLifeCycle = static_cast<int32_t>(ack->dwexpiresin());
    tokens.refreshToken = ack->strrefreshtoken();
    tokens.openID = ack->stropenid();
    tokens.tokenType = ack->strtokentype();
  }
  // Tokens are stored before serversListOnQueue() asks the session for its authentication.
  // Listeners get the reply's own fields even on a refusal, while the session gets empty tokens.
  if (auto access = sessionAccess()) access->keepLoginTokens(tokens);
  notifyListeners<LoginModuleDelegate>([ack](LoginModuleDelegate& d) {
    d.loginResponse(ack->dwresult(), ack->straccesstoken(), static_cast<long>(ack->dwexpiresin()),
                    ack->strrefreshtoken(), ack->stropenid());
  });
  // Requested whatever the result was, so a refused login is also followed by a server list
  // exchange.
  serversListOnQueue();
  return true;
}

bool SVLoginModule::handleServerList(const Packet& packet) {
  auto ack = packet->dataModelAs<wire::getServerListAck>();
  if (!ack) return false;
  // A refusal still counts as an answer, hence true: listeners hear the result and not a
  // disconnect.
  if (ack->dwresult() != 0) {
    notifyListeners<LoginModuleDelegate>(
        [result = ack->dwresult()](LoginModuleDelegate& d) { d.serverListResponseResult(result, "", "", ""); });
    return true;
  }
  const std::string imServer = decipher(ack->bytestcpconserver());
  const std::string storage = decipher(ack->bytesmessagestoretcpserver());
  const std::string http = decipher(ack->bytesmessagestorehttpserver());
  // Stored before the listeners are notified. Each address is parsed on its own, so one that does
  // not parse is not stored and does not hold back the other. The HTTP text goes to the listeners
  // only.
  if (auto access = sessionAccess()) {
    if (auto im = wire::ServerAddress::fromServerListText(imServer)) access->keepMessageServer(im->host, im->port);
    if (auto store = wire::ServerAddress::fromServerListText(storage))
      access->keepMessageStorageServer(store->host, store->port);
  }
  notifyListeners<LoginModuleDelegate>([imServer, storage, http](LoginModuleDelegate& d) {
    d.serverListResponseResult(0, imServer, storage, http);
  });
  return true;
}

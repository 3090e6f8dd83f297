/*
 * Wires the stream to its modules and carries a session from connecting to a known file-transfer
 * address. connect() or the reconnect module puts credentials on the stream; once it
 * authenticates, the manager reports the user online and opens a short-lived query channel, whose
 * reply supplies the address passed to SVFileTransfer. The manager listens to both sockets, so the
 * socket callbacks first tell them apart by pointer. fields_ is shared under mutex_, and other
 * objects are called with that lock released, because std::mutex is not recursive and the
 * callbacks take it again. init() must run first, as the stream and modules are dereferenced
 * unchecked.
 */
#include "im/session/SVKPManager.h"

#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "im/core/SVAuthenticate.h"
#include "im/core/tcp/Arc4Util.h"
#include "im/core/tcp/SVCoreChannel.h"
#include "im/core/tcp/SVCorePacket.h"
#include "im/core/tcp/SVCoreStream.h"
#include "im/file/SVFileTransfer.h"
#include "im/module/push/SVNotificationModule.h"
#include "im/module/reconnect/ReconnectModuleDelegate.h"
#include "im/module/reconnect/SVReconnectModule.h"
#include "im/module/user/SVUserModule.h"
#include "im/session/LinkStatus.h"
#include "im/session/SessionManagerAccess.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/core/UntilExit.h"
#include "proto/ServerAddress.h"
#include "proto/ServiceEnter.pb.h"
#include "proto/WireValues.h"

namespace {

// Keeps the instance and its lock together outside the class, so that sharedInstance() and the
// reset callback exchange the pointer under the same mutex.
struct ManagerSlot {
  std::mutex mutex;  // guards manager
  std::shared_ptr<SVKPManager> manager;
};

ManagerSlot& slot() {
  return rt::untilExit<ManagerSlot>();
}

// Keep the count equal to the number of entries. A larger count would compile and fill the rest
// with empty strings, and those would match the empty name that iPhoneMachine() passes when uname
// fails.
constexpr std::array<std::string_view, 12> kFirstGenerationMachines = {
    "iPhone1,1", "iPhone1,2", "iPhone2,1", "iPhone3,1", "iPhone3,2", "iPhone3,3",
    "iPhone4,1", "iPod1,1",   "iPod2,1",   "iPod3,1",   "iPad1,1",   "iPad1,2"};

}  // namespace

// Before each reconnect attempt: the stream presents the session's credentials
// of the moment, so a login made while the stream was retrying is the one the
// next attempt checks in with. Never vetoes an attempt.
class SVKPManager::StreamCredentials : public ReconnectModuleDelegate {
 public:
  // The manager owns this object, so it holds the manager weakly; a shared pointer here would form
  // a cycle and neither would be freed.
  explicit StreamCredentials(std::weak_ptr<SVKPManager> manager) : manager_(std::move(manager)) {}
  bool respondsToShouldAttemptAutoReconnect() const override { return true; }
  void moduleDidDisconnect(const std::shared_ptr<SVCoreModule>& /*module*/, const rt::Status& /*error*/) override {}
  bool svReconnectShouldAttemptAutoReconnect(const std::shared_ptr<SVReconnectModule>& /*sender*/,
                                             uint32_t /*reachabilityFlags*/) override {
    // lock() keeps the manager alive while the credentials are built and set. If it is already
    // gone, the stream keeps the credentials it had and the attempt is still allowed.
    if (auto manager = manager_.lock()) {
      auto credentials = manager->sessionAuthenticate();
      credentials->setEncryptType(0);
      manager->coreStream_->setAuthenticate(std::move(credentials));
    }
    return true;
  }

 private:
  std::weak_ptr<SVKPManager> manager_;
};

// Creation and reset.

std::shared_ptr<SVKPManager> SVKPManager::sharedInstance() {
  // The lock stays held through init(), so a second thread asking for the first instance waits
  // until it is fully wired. Nothing called from init() may call sharedInstance() on the same
  // thread, since that would lock the same mutex twice.
  auto& s = slot();
  std::lock_guard<std::mutex> guard(s.mutex);
  if (!s.manager) {
    s.manager = std::make_shared<SVKPManager>();
    // init() is separate from the constructor because weak_from_this() yields an empty pointer
    // until make_shared has handed over ownership.
    s.manager->init();
    rt::Singletons::registerReset([] {
      std::shared_ptr<SVKPManager> old;
      {
        // Only the swap happens under the slot's lock. shutdown() runs after it is released, and
        // old keeps the manager alive until then even if nobody else holds it.
        std::lock_guard<std::mutex> lock(slot().mutex);
        old.swap(slot().manager);
      }
      if (old) old->shutdown();
    });
  }
  return s.manager;
}

// Listeners and session access are set before the modules are activated on the stream, so a module
// has them from its first event. The manager registers itself weakly everywhere, which leaves the
// slot and outside callers to decide its lifetime.
void SVKPManager::init() {
  coreStream_ = SVCoreStream::create();
  coreStream_->setKeepAliveInterval(kKeepAliveInterval);
  reconnectModule_ = SVReconnectModule::create();
  // Held in a member because the reconnect module receives only a weak pointer; a local object
  // would expire when init() returns and attempts would no longer get fresh credentials.
  streamCredentials_ = std::make_shared<StreamCredentials>(weak_from_this());
  // This listener runs on the global queue, unlike the manager's own on the main queue. What it
  // reads must therefore be usable off the main queue: the defaults and the locked fields are.
  reconnectModule_->addDelegate(std::weak_ptr<ReconnectModuleDelegate>(streamCredentials_), rt::globalQueue());
  notificationModule_ = SVNotificationModule::create();
  userModule_ = SVUserModule::create();
  userModule_->setSessionAccess(SessionManagerAccess::shared());
  userModule_->addDelegate(weak_from_this(), rt::mainQueue());
  reconnectModule_->activate(coreStream_);
  notificationModule_->activate(coreStream_);
  userModule_->activate(coreStream_);
  coreStream_->addDelegate(weak_from_this(), rt::mainQueue());
  bIphoneMachine_ = false;
}

SVKPManager::~SVKPManager() = default;

void SVKPManager::shutdown() {
  // Reconnecting stops before the stream is closed, so that the disconnect below is not followed
  // by a new attempt.
  reconnectModule_->stop();
  coreStream_->removeDelegate(this);
  coreStream_->disconnect();
  std::shared_ptr<SVCoreChannel> channel;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Takes the channel out under the lock and closes it outside. From here on isQueryChannel()
    // answers false for it, so a callback already queued is ignored.
    channel.swap(fields_.queryChannel);
  }
  if (channel) {
    channel->removeDelegate(this);
    channel->disconnect();
  }
}

// Identity, tokens and addresses.

void SVKPManager::initializeWithAppkey(std::int32_t clientID, const std::string& clientKey,
                                       std::int32_t terminalType) {
  auto& defaults = rt::UserDefaults::standard();
  // The three values are written first and synchronised once; clientID(), clientKey() and
  // terminalType() read the same keys back on every call.
  defaults.setInteger(kAppIDKey, clientID);
  defaults.setInteger(kTerminalTypeKey, terminalType);
  defaults.setString(kClientKeyKey, clientKey);
  defaults.synchronize();
}

std::int32_t SVKPManager::clientID() const {
  return static_cast<std::int32_t>(rt::UserDefaults::standard().integerForKey(kAppIDKey));
}

std::string SVKPManager::clientKey() const {
  return rt::UserDefaults::standard().stringForKey(kClientKeyKey).value_or("");
}

std::int32_t SVKPManager::terminalType() const {
  return static_cast<std::int32_t>(rt::UserDefaults::standard().integerForKey(kTerminalTypeKey));
}

std::string SVKPManager::accessToken() const { return read(&Fields::accessToken); }
void SVKPManager::setAccessToken(std::string value) { write(&Fields::accessToken, std::move(value)); }
std::int32_t SVKPManager::tokenLifeCycle() const { return read(&Fields::tokenLifeCycle); }
void SVKPManager::setTokenLifeCycle(std::int32_t value) { write(&Fields::tokenLifeCycle, value); }
std::string SVKPManager::refreshToken() const { return read(&Fields::refreshToken); }
void SVKPManager::setRefreshToken(std::string value) { write(&Fields::refreshToken, std::move(value)); }
std::string SVKPManager::openID() const { return read(&Fields::openID); }
void SVKPManager::setOpenID(std::string value) { write(&Fields::openID, std::move(value)); }
std::string SVKPManager::tokenType() const { return read(&Fields::tokenType); }
void SVKPManager::setTokenType(std::string value) { write(&Fields::tokenType, std::move(value)); }
std::uint32_t SVKPManager::userID() const { return read(&Fields::userID); }
void SVKPManager::setUserID(std::uint32_t value) { write(&Fields::userID, value); }

std::string SVKPManager::token() const { return rt::UserDefaults::standard().stringForKey(kTokenKey).value_or(""); }

void SVKPManager::setToken(const std::string& value) {
  auto& defaults = rt::UserDefaults::standard();
  defaults.setString(kTokenKey, value);
  defaults.synchronize();
}

std::string SVKPManager::serverListHostName() const { return read(&Fields::serverListHostName); }
std::uint16_t SVKPManager::serverListHostPort() const { return read(&Fields::serverListHostPort); }

void SVKPManager::setServerListHost(std::string hostName, std::uint16_t port) {
  std::lock_guard<std::mutex> guard(mutex_);
  fields_.serverListHostName = std::move(hostName);
  fields_.serverListHostPort = port;
}

std::uint16_t SVKPManager::fileServiceEntryPort() const { return read(&Fields::fileServiceEntryPort); }
void SVKPManager::setFileServiceEntryPort(std::uint16_t port) { write(&Fields::fileServiceEntryPort, port); }

// The stream's own getters wait for its queue and its setters are queued
// there, so these need no lock of ours.
std::string SVKPManager::messagehost() const { return coreStream_->hostName(); }
void SVKPManager::setMessagehost(std::string host) { coreStream_->setHostName(std::move(host)); }
std::uint16_t SVKPManager::messagePort() const { return coreStream_->hostPort(); }
void SVKPManager::setMessagePort(std::uint16_t port) { coreStream_->setHostPort(port); }

std::string SVKPManager::messageStorageHost() const {
  return rt::UserDefaults::standard().stringForKey(kMessageStorageHostKey).value_or("");
}

void SVKPManager::setMessageStorageHost(const std::string& host) {
  rt::UserDefaults::standard().setString(kMessageStorageHostKey, host);
}

std::uint16_t SVKPManager::messageStoragePort() const {
  // setMessageStoragePort() stores only 16-bit values, so the cast loses nothing it wrote. A
  // larger number put under the key by other means would wrap: 70000 reads as 4464.
  return static_cast<std::uint16_t>(rt::UserDefaults::standard().integerForKey(kMessageStoragePortKey));
}

void SVKPManager::setMessageStoragePort(std::uint16_t port) {
  rt::UserDefaults::standard().setInteger(kMessageStoragePortKey, port);
}

std::string SVKPManager::fileTransferEnterServerHost() const { return read(&Fields::fileTransferEnterServerHost); }
std::uint16_t SVKPManager::fileTransferEnterServerPort() const { return read(&Fields::fileTransferEnterServerPort); }

void SVKPManager::setFileTransferEnterServer(std::string host, std::uint16_t port) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // host is copied here and moved only in the call below, which runs after the lock is released.
    fields_.fileTransferEnterServerHost = host;
    fields_.fileTransferEnterServerPort = port;
  }
  // Jobs handed over before the address came go now.
  SVFileTransfer::sharedInstance()->setEnterServer(std::move(host), port);
}

// Builds a new object on every call, so callers may overwrite parts of it, as connectWithAppID()
// does with id and key, without touching anyone else's. The encrypt type is left to the caller.
std::shared_ptr<SVAuthenticate> SVKPManager::sessionAuthenticate() const {
  auto credentials = SVAuthenticate::create();
  // The stored id is signed and the credential's is unsigned: 7 stays 7, while -1 would become
  // 4294967295.
  credentials->setClientID(static_cast<std::uint32_t>(clientID()));
  credentials->setClientKey(clientKey());
  credentials->setOpenID(openID());
  credentials->setAccessToken(accessToken());
  credentials->setTerminaltype(static_cast<std::uint32_t>(terminalType()));
  return credentials;
}

// Connecting.

bool SVKPManager::connect() {
  // Only a connection that starts is announced: a connecting or authenticated
  // stream keeps the state already shown, and one without an address fails.
  if (coreStream_->state() != SVSocket::kStateDisconnected) return true;
  // Checked before the notification goes out, so a missing address returns false without showing a
  // connecting state that nothing would follow.
  if (!hasServerAddress()) return false;
  LinkStatus::post("正在链接", LinkStatus::kStatusConnecting);
  return connectWithAppID(static_cast<std::uint32_t>(clientID()), clientKey());
}

// Repeats the checks of connect() because it can be called directly, and posts no link status
// itself. The id and secret passed in serve this attempt only: before an automatic reconnect
// StreamCredentials replaces them with the registered identity.
bool SVKPManager::connectWithAppID(std::uint32_t clientID, const std::string& clientSecret) {
  if (coreStream_->state() != SVSocket::kStateDisconnected) return true;
  if (!hasServerAddress()) return false;
  auto credentials = sessionAuthenticate();
  credentials->setClientID(clientID);
  credentials->setClientKey(clientSecret);
  credentials->setEncryptType(0);
  // Must precede the connect call, so that the stream already holds these credentials when it
  // comes to authenticate.
  coreStream_->setAuthenticate(std::move(credentials));
  rt::Status error;
  // True here says nothing about authentication, whose success arrives later in
  // svSocketDidAuthenticate().
  if (coreStream_->connectWithTimeout(kConnectTimeout, &error)) return true;
  rt::Log::plain("Socket connect error:" + error.toString());
  return false;
}

// Logs the failure itself, so callers need only return false. An empty host or a zero port is
// enough to fail.
bool SVKPManager::hasServerAddress() const {
  if (!coreStream_->hostName().empty() && coreStream_->hostPort() != 0) return true;
  rt::Log::plain("Socket connect error:" +
                 rt::Status::Error(std::string(SVSocket::kErrorDomain), SVSocket::kErrorNotReady, "No IM server address.")
                     .toString());
  return false;
}

void SVKPManager::disconnect() { coreStream_->disconnect(); }

// The file-service query.

std::shared_ptr<SVCoreChannel> SVKPManager::queryChannel() const { return read(&Fields::queryChannel); }

// Compares addresses as SVSocket pointers, the type the callbacks deliver. The null test matters:
// without it a null socket would match while no query is running.
bool SVKPManager::isQueryChannel(const Socket& socket) const {
  const auto channel = queryChannel();
  return channel && socket.get() == static_cast<SVSocket*>(channel.get());
}

bool SVKPManager::isStream(const Socket& socket) const {
  return socket.get() == static_cast<SVSocket*>(coreStream_.get());
}

// Starts a new query and drops one still running, so at most one channel is current. The answer
// comes back through svSocketSocketDidConnect() and svSocketDidReceivePacket().
void SVKPManager::queryFileTransferServiceAddress() {
  bIphoneMachine_ = iPhoneMachine();
  auto channel = SVCoreChannel::create();
  std::shared_ptr<SVCoreChannel> previous;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // The new channel is stored before it connects, because its callbacks are accepted only if
    // they match this field. The lock must end before serverListHostName() below, which takes it
    // again.
    previous = std::exchange(fields_.queryChannel, channel);
  }
  if (previous) {
    previous->removeDelegate(this);
    previous->disconnect();
  }
  channel->addDelegate(weak_from_this(), rt::mainQueue());
  channel->setHostName(serverListHostName());
  channel->setHostPort(fileServiceEntryPort());
  channel->setNeedAuthenticate(false);
  rt::Status error;
  // A failed start is only logged. The channel stays in the field until the next query or
  // shutdown() takes it out, and the address known so far is kept.
  if (!channel->connectWithTimeout(kConnectTimeout, &error)) {
    rt::Log::plain("Socket connect error:" + error.toString());
  }
}

void SVKPManager::svSocketSocketDidConnect(const Socket& socket, const std::string& /*hostName*/) {
  rt::mainQueue()->assertCurrent("SVKPManager::svSocketSocketDidConnect");
  // The stream's connect event is dropped here; its work begins only in svSocketDidAuthenticate().
  // The query channel needs no authentication, so its request can go out at once.
  if (!isQueryChannel(socket)) return;
  auto request = std::make_shared<wire::ServiceEnterReq>();
  request->set_dwuserid(userID());
  request->set_ctermtype(terminalType());
  request->add_keys(std::string(wire::kServiceKeyFriendFile));
  request->add_keys(std::string(wire::kServiceKeyBigFile));
  request->add_keys(std::string(wire::kServiceKeySmallFile));
  auto packet = SVCorePacket::packetWithType(wire::value(wire::CommandId::FileServiceQuery));
  packet->setDataModel(std::move(request));
  socket->sendPacket(std::move(packet));
  socket->readDataWithTimeout(kQueryReadTimeout);
}

// The first packet ends the query, whatever its type. The field is cleared before the channel is
// closed, so later events from this socket no longer match and cannot be read as a second reply.
void SVKPManager::svSocketDidReceivePacket(const Socket& socket, const Packet& packet) {
  rt::mainQueue()->assertCurrent("SVKPManager::svSocketDidReceivePacket");
  if (!isQueryChannel(socket)) return;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    fields_.queryChannel.reset();
  }
  socket->removeDelegate(this);
  socket->disconnect();
  readServiceEnterReply(packet);
}

// Returns without effect on a null packet, another type, a missing model or no big-file entry, so
// an earlier address survives a failed query.
void SVKPManager::readServiceEnterReply(const Packet& packet) {
  if (!packet || packet->mainType() != wire::value(wire::CommandId::FileServiceQueryAck)) return;
  auto ack = packet->dataModelAs<wire::ServiceEnterAck>();
  if (!ack) return;
  const std::uint8_t keyType = packet->encryptType();
  auto address = wire::ServerAddress::findService(*ack, wire::kServiceKeyBigFile, [keyType](std::string_view bytes) {
    // ARC4 applies the same keystream in both directions, so the encode call also decodes. The key
    // type comes from the reply packet itself.
    return Arc4Util::encodeArc4_data(bytes, keyType);
  });
  if (address) setFileTransferEnterServer(address->host, address->port);
}

// After authentication.

void SVKPManager::svSocketDidAuthenticate(const Socket& socket, const Packet& packet) {
  rt::mainQueue()->assertCurrent("SVKPManager::svSocketDidAuthenticate");
  if (!isStream(socket)) return;
  // Stored before changeStatus(), so the status packet is already stamped with the new id. Without
  // a packet the previous id stays.
  if (packet) session_ = packet->sessionID();
  userModule_->changeStatus(kStatusOnline, clientID());
  queryFileTransferServiceAddress();
  userModule_->requestDeviceToken();
}

// Stamps the packet in place and passes it on. Before the stream is ready, as during the session
// check, packets leave unstamped. A socket that is neither the stream nor the current query
// channel, such as a query just replaced, gets null.
SocketDelegate::Packet SVKPManager::svSocketWillSendPacket(const Socket& socket, const Packet& packet) {
  if (isStream(socket)) {
    if (packet && coreStream_->state() == SVSocket::kStateReady) packet->setSessionID(session());
    return packet;
  }
  if (isQueryChannel(socket)) return packet;
  return nullptr;
}

// Here the link is shown as connected, not when the socket opens or authenticates. Only 0 counts
// as success; a result of 1, for example, posts status "1", and the stream is left open.
void SVKPManager::responseChageuserStatus(std::int32_t result) {
  rt::Log::plain("********** update user status. result:" + std::to_string(result));
  if (result == 0) {
    LinkStatus::post("链接成功", LinkStatus::kStatusConnected);
  } else {
    LinkStatus::post("链接失败", LinkStatus::kStatusConnecting);
  }
}

void SVKPManager::moduleDidDisconnect(const std::shared_ptr<SVCoreModule>& /*module*/, const rt::Status& /*error*/) {}

// Push settings.

void SVKPManager::requestKPMangagerApnsMsgNoReader(std::int32_t count) { userModule_->requestApnsMsgNoReader(count); }
void SVKPManager::requestKPMangagerApnsMsgSelf(std::int32_t status) { userModule_->requestApnsMsgSelf(status); }
void SVKPManager::requestKPMangagerSelectMsgSelf() { userModule_->requestSelectMsgSelf(); }

// Device model.

bool SVKPManager::iPhoneMachine() const {
  struct utsname systemInfo {};
  // uname returns 0 on success; on failure the name is empty, which matches no table entry and
  // gives false.
  const std::string machine = uname(&systemInfo) == 0 ? std::string(systemInfo.machine) : std::string();
  rt::Log::plain("设备machine：" + machine);
  return isFirstGenerationMachine(machine);
}

// Compares whole names, case included: "iPhone3,1" matches, while "iPhone3" and "iPhone5,1" do
// not.
bool SVKPManager::isFirstGenerationMachine(const std::string& machine) {
  return std::find(kFirstGenerationMachines.begin(), kFirstGenerationMachines.end(), machine) !=
         kFirstGenerationMachines.end();
}

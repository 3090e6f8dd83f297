#pragma once

// SVKPManager: the one IM session of the process. It keeps
//   - the client identity registered at launch (client id, client key,
//     terminal type), in the user defaults and read again on every call;
//   - the token set of the last IM login (access token, lifetime, refresh
//     token, open id, token type), in memory only; the login module writes
//     them from each login reply;
//   - the entry host (server list on serverListHostPort(), file-service entry
//     on fileServiceEntryPort()), the IM server address (kept on the stream)
//     and the message-storage address (in the user defaults);
//   - the long-lived stream (SVCoreStream, 20 s keep-alive) with its
//     reconnect, server-push and user modules, and the session id handed out
//     when the stream authenticates;
//   - the file-transfer entry address, asked for after each authentication.
//
// After every successful session check of the stream it takes the session id,
// has the user module set the status online (2008), queries the file-service
// entry (120 -> 121, "bigfile" address) and has the user module report the
// push token (2500). Packets going out on the stream are stamped with the
// session id while the stream is authenticated. The status-change reply
// (2009) posts "tcpLinkStatus" (LinkStatus).
//
// One instance per process (sharedInstance), made on first use; a singleton
// reset disconnects its connections and drops it. Listener calls from the
// stream, the query channel and the user module arrive on the main queue, so
// the main queue must run for packets on the stream to leave (they wait for
// their stamp). Every getter and setter is safe from any thread: the fields
// kept in memory sit behind one mutex (session id and device flag are atomic),
// the defaults store is thread-safe. Failures are values: connect operations
// answer false and log "Socket connect error:%@"; a failed query or a refused
// status change only change what is posted or kept. A refused or garbled
// session check of the stream is a failed attempt: the reconnect module tries
// again, each attempt with the session's credentials of the moment, until the
// stream is back or told to disconnect (a logout).

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "im/core/tcp/SocketDelegate.h"
#include "im/module/user/UserModuleDelegate.h"

class SVAuthenticate;
class SVCoreChannel;
class SVCoreModule;
class SVCoreStream;
class SVNotificationModule;
class SVReconnectModule;
class SVUserModule;

class SVKPManager : public SocketDelegate,
                    public UserModuleDelegate,
                    public std::enable_shared_from_this<SVKPManager> {
 public:
  // User-defaults keys.
  static constexpr const char* kAppIDKey = "defaultInitializedAPPID";
  static constexpr const char* kClientKeyKey = "defaultInitializedPassword";
  static constexpr const char* kTerminalTypeKey = "defaultInitializedTerminalType";
  static constexpr const char* kTokenKey = "managerToken";
  static constexpr const char* kMessageStorageHostKey = "messageStorageHost";
  static constexpr const char* kMessageStoragePortKey = "messageStoragePort";

  static constexpr double kKeepAliveInterval = 20;
  static constexpr double kConnectTimeout = 30;
  static constexpr double kQueryReadTimeout = 10;
  static constexpr std::uint16_t kServerListPort = 9000;
  static constexpr std::uint16_t kFileServiceEntryPort = 24567;
  // The entry host until configured otherwise.
  static constexpr const char* kDefaultServerListHost = "127.0.0.1";
  static constexpr std::int32_t kStatusOnline = 1;

  static std::shared_ptr<SVKPManager> sharedInstance();

  SVKPManager(const SVKPManager&) = delete;
  SVKPManager& operator=(const SVKPManager&) = delete;
  ~SVKPManager() override;

  // Identity. Stores the client id and the terminal type as integers and the
  // key as text (an empty text for no key), then synchronises the defaults.
  void initializeWithAppkey(std::int32_t clientID, const std::string& clientKey, std::int32_t terminalType);
  // 0, "" and 0 before initializeWithAppkey ran.
  std::int32_t clientID() const;
  std::string clientKey() const;
  std::int32_t terminalType() const;

  // Tokens of the last IM login; empty (0) before one succeeded.
  std::string accessToken() const;
  void setAccessToken(std::string value);
  std::int32_t tokenLifeCycle() const;
  void setTokenLifeCycle(std::int32_t value);
  std::string refreshToken() const;
  void setRefreshToken(std::string value);
  std::string openID() const;
  void setOpenID(std::string value);
  std::string tokenType() const;
  void setTokenType(std::string value);

  // The message token, under "managerToken"; every write synchronises.
  std::string token() const;
  // No caller: kept because the message token may be set directly, as it is stored.
  void setToken(const std::string& value);
  // Never assigned: 0 and "".
  std::uint32_t appID() const { return 0; }
  std::string password() const { return {}; }
  // Sent in the file-service query; 0 until set.
  std::uint32_t userID() const;
  void setUserID(std::uint32_t value);

  // The entry host: configuration (the stand-in's ports in tests and runs).
  std::string serverListHostName() const;
  std::uint16_t serverListHostPort() const;
  void setServerListHost(std::string hostName, std::uint16_t port);
  std::uint16_t fileServiceEntryPort() const;
  void setFileServiceEntryPort(std::uint16_t port);

  // The IM server: the stream's host and port.
  // No caller: kept because the IM server's host is part of the session's address set.
  std::string messagehost() const;
  void setMessagehost(std::string host);
  std::uint16_t messagePort() const;
  void setMessagePort(std::uint16_t port);

  // The message-storage server, in the user defaults; writes do not
  // synchronise.
  std::string messageStorageHost() const;
  void setMessageStorageHost(const std::string& host);
  std::uint16_t messageStoragePort() const;
  void setMessageStoragePort(std::uint16_t port);

  std::shared_ptr<SVCoreStream> coreStream() const { return coreStream_; }
  // No caller: kept because the session hands out its user module to whoever needs it.
  std::shared_ptr<SVUserModule> userModule() const { return userModule_; }
  // The session id of the last successful authentication; never cleared.
  std::uint16_t session() const { return session_.load(); }

  // The file-transfer entry; "" and 0 until a query answered. The setter is
  // for configuration and tests; the query writes the same fields.
  std::string fileTransferEnterServerHost() const;
  std::uint16_t fileTransferEnterServerPort() const;
  void setFileTransferEnterServer(std::string host, std::uint16_t port);
  // No caller: kept because the smaller-file entry of the file service is
  // part of the session's address set, though no service hands it out yet.
  std::string fileTransferEnterServerHostMin() const { return {}; }
  std::uint16_t fileTransferEnterServerPortMin() const { return 0; }

  // No caller: kept because the device-kind flag is part of the session's state.
  bool bIphoneMachine() const { return bIphoneMachine_.load(); }
  void setBIphoneMachine(bool value) { bIphoneMachine_ = value; }

  // Posts "正在链接" and connects the stream with the registered identity;
  // true without doing anything when the stream is not disconnected.
  bool connect();
  bool connectWithAppID(std::uint32_t clientID, const std::string& clientSecret);
  void disconnect();
  void queryFileTransferServiceAddress();

  void requestKPMangagerApnsMsgNoReader(std::int32_t count);
  // No caller: kept because they are push-setting requests the application may send.
  void requestKPMangagerApnsMsgSelf(std::int32_t status);
  void requestKPMangagerSelectMsgSelf();
  // Does nothing: the token is reported after each authentication.
  void requestDeviceToken() {}

  // Whether uname's machine names a first-generation device.
  bool iPhoneMachine() const;
  static bool isFirstGenerationMachine(const std::string& machine);

  // A session-check credential filled from this session (client id, client
  // key, open id, access token, terminal type), for any connection that
  // authenticates.
  std::shared_ptr<SVAuthenticate> sessionAuthenticate() const;

  // Listener calls, on the main queue.
  void svSocketSocketDidConnect(const Socket& socket, const std::string& hostName) override;
  void svSocketDidAuthenticate(const Socket& socket, const Packet& packet) override;
  Packet svSocketWillSendPacket(const Socket& socket, const Packet& packet) override;
  bool respondsToWillSendPacket() const override { return true; }
  void svSocketDidReceivePacket(const Socket& socket, const Packet& packet) override;
  void responseChageuserStatus(std::int32_t result) override;
  void moduleDidDisconnect(const std::shared_ptr<SVCoreModule>& module, const rt::Status& error) override;

  // Use sharedInstance(); public for make_shared only.
  SVKPManager() = default;

 private:
  void init();
  // Closes the stream and the query channel and stops the reconnect module.
  void shutdown();
  // The stream has a host and a port; logs the connect error otherwise.
  bool hasServerAddress() const;
  std::shared_ptr<SVCoreChannel> queryChannel() const;
  bool isQueryChannel(const Socket& socket) const;
  bool isStream(const Socket& socket) const;
  void readServiceEnterReply(const Packet& packet);

  struct Fields {
    std::string accessToken;
    std::int32_t tokenLifeCycle = 0;
    std::string refreshToken;
    std::string openID;
    std::string tokenType;
    std::uint32_t userID = 0;
    std::string serverListHostName = kDefaultServerListHost;
    std::uint16_t serverListHostPort = kServerListPort;
    std::uint16_t fileServiceEntryPort = kFileServiceEntryPort;
    std::string fileTransferEnterServerHost;
    std::uint16_t fileTransferEnterServerPort = 0;
    std::shared_ptr<SVCoreChannel> queryChannel;
  };
  template <typename T>
  T read(T Fields::*field) const {
    std::lock_guard<std::mutex> guard(mutex_);
    return fields_.*field;
  }
  template <typename T>
  void write(T Fields::*field, T value) {
    std::lock_guard<std::mutex> guard(mutex_);
    fields_.*field = std::move(value);
  }

  class StreamCredentials;

  // Set once by init(), then only read.
  std::shared_ptr<SVCoreStream> coreStream_;
  std::shared_ptr<StreamCredentials> streamCredentials_;
  std::shared_ptr<SVReconnectModule> reconnectModule_;
  std::shared_ptr<SVNotificationModule> notificationModule_;
  std::shared_ptr<SVUserModule> userModule_;

  mutable std::mutex mutex_;  // guards fields_
  Fields fields_;
  std::atomic<std::uint16_t> session_{0};
  std::atomic<bool> bIphoneMachine_{false};
};

#pragma once

// SVUserModule: presence and push settings on the long-lived IM stream it is
// activated on (it has no host of its own): the user's own status (2008 ->
// 2009), other users' status (2006 -> 2007), the device token for remote
// notifications (2500 -> 2501), the unread count for the badge (2504, no
// reply) and the push setting (2502 -> 2503, 2507 -> 2508). Replies 2501, 2503
// and 2508 are only logged.
//
// A request made while the stream is not ready is kept as the pending packet
// and the stream is asked to connect to the module's own (empty) host, which
// is refused at once: the request is lost, and nothing reports it. The status
// query goes to the stream's sendPacket() in any state (it refuses it when not
// ready).
//
// Shared (create()); kept by the session manager, its listener. Module queue
// rules of SVCoreModule: requests are queued there, the stream reports there,
// listeners hear on their own queues. Failures: a non-zero result is passed on
// as it is; a stream that drops reaches the listeners as moduleDidDisconnect.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/message.h>

#include "im/module/SVCoreModule.h"

class SVUserModule : public SVCoreModule {
 public:
  static constexpr uint32_t kAppID = 2001;
  static constexpr uint64_t kDeviceTokenRequestID = 121212121212ULL;
  // User-defaults key of the device token registered for remote notifications.
  static constexpr const char* kDeviceTokenKey = "devices_toke";

  static std::shared_ptr<SVUserModule> create(std::shared_ptr<rt::Queue> queue = nullptr);
  std::string moduleName() const override { return "SVUserModule"; }

  // The client id is not used.
  void changeStatus(int32_t status, int32_t clientID);
  void changeStatus(int32_t status);
  // No caller: kept because it is part of the module's protocol that the application may drive.
  void requsetUserStatus(const std::vector<uint32_t>& userIDs);
  void requestDeviceToken();
  void requestApnsMsgNoReader(int32_t count);
  void requestApnsMsgSelf(int32_t setting);
  void requestSelectMsgSelf();

  void svSocketDidReceivePacket(const Socket& socket, const Packet& packet) override;

 private:
  // Module queue.
  void sendRequest(const std::shared_ptr<SVCorePacket>& packet);
  void send(uint32_t command, std::shared_ptr<google::protobuf::Message> message);
};

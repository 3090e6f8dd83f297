#pragma once

// SVNotificationModule: reads the server pushes (command 2002, a
// pushMessageReq) that the IM server sends on the long-lived stream and sorts
// them by message type:
//   2           forced logout: "USER_FORCE_LOGOUT" with "Time" and "TerminalType"
//   1001        chat message: decoded into a chat model, to the listeners
//   1004, 1005  public-account message: the same, with group id and type 0
//   1008, 1009  campus notice, mobile broadcast: the same, group type 9 or 8
//   1002        relation notice: "TCPUserNotification" (text), then the listeners
//   1003        friend-zone notice: the listeners, command 1003 and the message id
//   1006        location message: "TCPLocationNotification" (the raw bytes)
// A relation notice or location push that carries a message id is reported
// taken in (receiveNoticeTakenIn) once its notification has been posted, so
// that the listener acknowledges it; one without an id cannot be acknowledged.
// Any other message type or group type, a class message from a class id below
// 70000000 (other than 1008 and 1009), a payload that is no pushMessageReq and
// chat content that gives no model are dropped without report.
//
// Shared (create()); the session manager makes it and activates it on the
// stream; it keeps no channel of its own and sends nothing. Everything runs on
// the module queue "SVNotificationModule" in the order the stream delivers;
// app notifications are posted synchronously there (observers move their work
// to the main queue themselves); listeners hear on their own queues.

#include <cstdint>
#include <memory>
#include <string>

#include "im/module/SVCoreModule.h"
#include "platform/runtime/core/Object.h"

class SVTranspondMessage;

class SVNotificationModule : public SVCoreModule {
 public:
  static constexpr const char* kForceLogoutNotification = "USER_FORCE_LOGOUT";
  static constexpr const char* kUserNotification = "TCPUserNotification";
  static constexpr const char* kLocationNotification = "TCPLocationNotification";
  static constexpr const char* kTimeKey = "Time";
  static constexpr const char* kTerminalTypeKey = "TerminalType";

  static std::shared_ptr<SVNotificationModule> create(std::shared_ptr<rt::Queue> queue = nullptr);
  // The storage object is accepted and ignored.
  static std::shared_ptr<SVNotificationModule> create(const std::shared_ptr<rt::Object>& storage,
                                                      std::shared_ptr<rt::Queue> queue);
  void initWithMessageStorage(const std::shared_ptr<rt::Object>& storage);
  void initWithMessageStorage(const std::shared_ptr<rt::Object>& storage, std::shared_ptr<rt::Queue> queue);
  std::string moduleName() const override { return "SVNotificationModule"; }

  // Module queue: 2002 packets go to dispatchTransferMessage(), others are
  // left to the other modules on the stream.
  void svSocketDidReceivePacket(const Socket& socket, const Packet& packet) override;

  // Module queue. Filters the push, builds the forwarded envelope, dispatches.
  void dispatchTransferMessage(const Packet& packet);
  void dispatchChatMessage(const SVTranspondMessage& message, uint32_t mainCommand);
  void dispatchNotificationMessage(const SVTranspondMessage& message, uint32_t mainCommand);
  void dispatchFirendUpDataMessage(const SVTranspondMessage& message, uint32_t mainCommand);
  void dispatchLocationMessage(const SVTranspondMessage& message, uint32_t mainCommand);

 private:
  void reportTakenIn(const SVTranspondMessage& message);
};

#pragma once

// SVTcpMessageModule: the chat module of the older stack. Its sends accept
// only their own message class and then do nothing; the offline pull hands a
// packet to the channel's plain sendPacket(), which does not write it.
// Module rules are SVTcpModule's; nothing here fails or reports.

#include <cstdint>
#include <memory>

#include "im/legacy/SVTcpModule.h"

class SVTcpMessage;

class SVTcpMessageModule : public SVTcpModule {
 public:
  static constexpr uint32_t kPullOfflineCommand = 3100;

  // No caller: kept because these are the module's requests that the application may send.
  void pullOfflineMessage(uint32_t number, uint32_t userID);
  void sendTextMessage(const std::shared_ptr<SVTcpMessage>& message);
  void sendVoiceMessage(const std::shared_ptr<SVTcpMessage>& message);
  void sendVideoMessage(const std::shared_ptr<SVTcpMessage>& message);
  void sendPictureMessage(const std::shared_ptr<SVTcpMessage>& message);
  void sendHomeworkAnnouncement(const std::shared_ptr<SVTcpMessage>& message);
  virtual void sendMessage(const std::shared_ptr<SVTcpMessage>& /*message*/) {}
  virtual void sendFileMessage(const std::shared_ptr<SVTcpMessage>& /*message*/) {}
  // No received packet maps to a message, and nothing is read from one.
  std::shared_ptr<SVTcpMessage> parseReceiveMessage(const Packet& /*packet*/) { return nullptr; }
  std::shared_ptr<SVTcpMessage> parseReceiveChatMessage(const Packet& /*packet*/) { return nullptr; }
  std::shared_ptr<SVTcpMessage> parseRecoreToMessage(const Packet& /*packet*/) { return nullptr; }
  void parseReceiveOfflineMessage(const Packet& /*packet*/) {}
  void svTcpChannelDidReceivePacket(const Channel& /*channel*/, const Packet& /*packet*/) override {}

  void svTcpChannelDidFailToPacket(const Channel& channel, const Packet& packet, const rt::Status& error) override;
  std::string className() const override { return "SVTcpMessageModule"; }

 private:
  // Queues `send` on the module queue when the message is a T.
  template <typename T>
  void sendIf(const std::shared_ptr<SVTcpMessage>& message, void (SVTcpMessageModule::*send)(const std::shared_ptr<SVTcpMessage>&));
};

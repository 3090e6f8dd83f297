/*
 * Filters outgoing messages by class and moves the work to the module queue. Each public send
 * names the class it accepts and the virtual method that takes over there, and sendIf() does the
 * check and the hop. The offline pull reads the channel on that same queue, because the link to it
 * belongs there.
 */
#include "im/legacy/SVTcpMessageModule.h"

#include "im/legacy/SVTcpChannel.h"
#include "im/legacy/SVTcpMessage.h"
#include "im/legacy/SVTcpPacket.h"

template <typename T>
void SVTcpMessageModule::sendIf(const std::shared_ptr<SVTcpMessage>& message,
                                void (SVTcpMessageModule::*send)(const std::shared_ptr<SVTcpMessage>&)) {
  // A null message fails this cast too, so it is dropped silently like one of the wrong class.
  if (!std::dynamic_pointer_cast<T>(message)) return;
  auto self = std::static_pointer_cast<SVTcpMessageModule>(module());
  // The captured pointers keep module and message alive until the work has run. Calling through
  // the member pointer is still a virtual call, so an override in a subclass is reached.
  onModuleQueue([self, message, send] { ((*self).*send)(message); });
}

void SVTcpMessageModule::pullOfflineMessage(uint32_t, uint32_t) {
  auto self = std::static_pointer_cast<SVTcpMessageModule>(module());
  onModuleQueue([self] {
    // Without a live channel the request is dropped, not kept for later.
    if (auto channel = self->channel_.lock()) channel->sendPacket(SVTcpPacket::packetWithType(kPullOfflineCommand, 0));
  });
}

void SVTcpMessageModule::sendTextMessage(const std::shared_ptr<SVTcpMessage>& message) {
  sendIf<SVTextMessage>(message, &SVTcpMessageModule::sendMessage);
}
void SVTcpMessageModule::sendVoiceMessage(const std::shared_ptr<SVTcpMessage>& message) {
  sendIf<SVVoiceMessage>(message, &SVTcpMessageModule::sendFileMessage);
}
void SVTcpMessageModule::sendVideoMessage(const std::shared_ptr<SVTcpMessage>& message) {
  sendIf<SVVideoMessage>(message, &SVTcpMessageModule::sendFileMessage);
}
void SVTcpMessageModule::sendPictureMessage(const std::shared_ptr<SVTcpMessage>& message) {
  sendIf<SVPictureMessage>(message, &SVTcpMessageModule::sendFileMessage);
}
void SVTcpMessageModule::sendHomeworkAnnouncement(const std::shared_ptr<SVTcpMessage>& message) {
  sendIf<SVMixtureMessage>(message, &SVTcpMessageModule::sendFileMessage);
}

void SVTcpMessageModule::svTcpChannelDidFailToPacket(const Channel&, const Packet& packet, const rt::Status& error) {
  auto message = parseReceiveMessage(packet);
  if (!message) return;
  delegates_.invoke([message, error](SVTcpModuleDelegate& d) {
    // The list holds the base delegate type, and the listener derives from it virtually, so only
    // dynamic_cast can go down; other listeners are skipped.
    if (auto* listener = dynamic_cast<SVTCpMessageModuleDelegate*>(&d)) listener->sendMessageFail(message, error);
  });
}

/*
 * Keeps a connection reading from batch to batch and tells its delegates of an end nobody asked
 * for.
 */
#include "im/core/tcp/SVCoreChannel.h"

std::shared_ptr<SVCoreChannel> SVCoreChannel::create() {
  auto channel = std::make_shared<SVCoreChannel>();
  channel->init();
  return channel;
}

void SVCoreChannel::svParserDidParseData(const std::shared_ptr<SVCoreParser>& parser) {
  // Parser callbacks arrive asynchronously, so one from a replaced parser must not start a read.
  if (isCurrentParser(parser)) startRead(readTimeout_);
}

void SVCoreChannel::connectionDidEnd(const rt::Status& error) {
  SVSocket::connectionDidEnd(error);
  if (isToldDisconnected()) return;
  notifyDelegates([error](SocketDelegate& d, const auto& socket) { d.svSocketDidDisconnect(socket, error); });
}

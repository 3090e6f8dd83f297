#pragma once

// SVCoreChannel: a short-lived IM connection opened for one job (a
// module's request, a file transfer, the file-service query). It authenticates
// after connecting unless told otherwise, keeps reading after every parsed
// batch under the socket's read time-out, and reports an end it was not told
// to make as svSocketDidDisconnect; a disconnect() it was told to make is
// reported to nobody.
//
// Shared, made by create(); owned by the module or task that uses it. Queue and
// failure rules are SVSocket's.

#include <memory>

#include "im/core/tcp/SVSocket.h"

class SVCoreChannel : public SVSocket {
 public:
  // Use create(); the constructor is public for make_shared only.
  static std::shared_ptr<SVCoreChannel> create();
  SVCoreChannel() = default;
  std::string className() const override { return "SVCoreChannel"; }

 protected:
  void svParserDidParseData(const std::shared_ptr<SVCoreParser>& parser) override;
  void connectionDidEnd(const rt::Status& error) override;
};

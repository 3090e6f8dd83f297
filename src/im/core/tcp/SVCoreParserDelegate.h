#pragma once

// The receiver of an SVCoreParser's results (the socket that made it). The
// three operations but svParserDidRefuseFrame are required; they arrive on the parser's delegate queue in
// the order the frames were cut, and the call that ends a batch comes after the
// batch's packets.

#include <memory>

#include "im/core/tcp/RefusedFrame.h"
#include "platform/runtime/core/Status.h"

class SVCoreParser;
class SVCorePacket;

class SVCoreParserDelegate {
 public:
  virtual ~SVCoreParserDelegate() = default;

  // One complete, checksum-correct frame.
  virtual void svParser(const std::shared_ptr<SVCoreParser>& parser, const std::shared_ptr<SVCorePacket>& packet) = 0;
  // The bytes received are not a valid frame stream; the error says why.
  virtual void svParser(const std::shared_ptr<SVCoreParser>& parser, const rt::Status& error) = 0;
  // A frame over the length limit, just before the failure that ends the stream.
  virtual void svParserDidRefuseFrame(const std::shared_ptr<SVCoreParser>& /*parser*/,
                                      const RefusedFrame& /*frame*/) {}
  // Every frame complete in the buffer has been delivered.
  virtual void svParserDidParseData(const std::shared_ptr<SVCoreParser>& parser) = 0;
};

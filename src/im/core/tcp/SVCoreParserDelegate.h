#pragma once

// The receiver of an SVCoreParser's results (the socket that made it). All
// three operations are required; they arrive on the parser's delegate queue in
// the order the frames were cut, and the call that ends a batch comes after the
// batch's packets.

#include <memory>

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
  // Every frame complete in the buffer has been delivered.
  virtual void svParserDidParseData(const std::shared_ptr<SVCoreParser>& parser) = 0;
};

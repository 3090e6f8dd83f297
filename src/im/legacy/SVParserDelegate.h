#pragma once

// SVParserDelegate: what an older-stack parser reports, asynchronously on the
// delegate queue given to the parser. Optional operations; the defaults do
// nothing.

#include <memory>

#include "platform/runtime/core/Status.h"

class SVTcpParser;
class SVTcpPacket;

class SVParserDelegate {
 public:
  virtual ~SVParserDelegate() = default;
  // One received frame.
  virtual void svParserPacket(const std::shared_ptr<SVTcpParser>& /*parser*/,
                              const std::shared_ptr<SVTcpPacket>& /*packet*/) {}
  // A pass over the buffer ended normally.
  virtual void svParserDidParseData(const std::shared_ptr<SVTcpParser>& /*parser*/) {}
  // A pass hit a frame with a bad checksum; the error is always ok (empty).
  virtual void svParserDidFail(const std::shared_ptr<SVTcpParser>& /*parser*/, const rt::Status& /*error*/) {}
};

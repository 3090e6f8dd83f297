#pragma once

// SVTcpParser: the frame codec of the older TCP stack. It turns a packet into
// the bytes of one frame and cuts a received byte stream into packets.
//
// The frame, all numbers big-endian:
//   0  4   total length: 21 + payload length
//   4  1   encryption type (Arc4Util's; the writer always uses its send type)
//   5  16  header, RC4-enciphered: mainType (4), version (4), sessionID (2),
//          random (2), Adler-32 of the payload (4; 1 when there is none)
//   21 ... payload, plain
//
// A frame with a bad checksum is dropped from the buffer and the frames after
// it are still cut; the pass then ends with result 0. Received packets carry
// sub type 0, encryption type 1 and only their header numbers.
//
// Shared, made per connection by create() (or createUseClass(), which makes the
// class the channel uses). All buffer work runs on the parser queue
// ("svparser" unless one is given), inline when already on it: parsePacket()
// waits, parseData() and setDelegate() are queued. The delegate is held weakly
// and looked up for every report. Failures are reported, never thrown.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "im/legacy/SVParserDelegate.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/Queue.h"

class SVTcpParser : public rt::Object {
 public:
  static constexpr size_t kFrameHeadLength = 21;
  enum ParseResult : int { kParseFailed = 0, kParseOK = 1 };

  // Both classes answer the subclass "SVTcpParserGoogleBuffer".
  static std::string useClass();
  // A parser of the useClass() class.
  static std::shared_ptr<SVTcpParser> createUseClass(std::weak_ptr<SVParserDelegate> delegate,
                                                     std::shared_ptr<rt::Queue> delegateQueue);
  static std::shared_ptr<SVTcpParser> create(std::weak_ptr<SVParserDelegate> delegate,
                                             std::shared_ptr<rt::Queue> delegateQueue,
                                             std::shared_ptr<rt::Queue> parserQueue = nullptr);
  void initWithDelegate(std::weak_ptr<SVParserDelegate> delegate, std::shared_ptr<rt::Queue> delegateQueue,
                        std::shared_ptr<rt::Queue> parserQueue = nullptr);

  // None and none detach the parser.
  void setDelegate(std::weak_ptr<SVParserDelegate> delegate, std::shared_ptr<rt::Queue> delegateQueue);
  // The whole frame of the packet; stores its checksum in the packet.
  std::string parsePacket(const std::shared_ptr<SVTcpPacket>& packet);
  // Appends the bytes and cuts out every complete frame.
  void parseData(std::string bytes);
  // Bytes received and not yet cut into frames (waits for the parser queue).
  size_t bufferedLength();

  // Subclass hooks: the payload of a packet, and what to do with a received
  // one. The base class has no payload and dispatches nothing.
  virtual std::string parsePacketData(const SVTcpPacket& packet);
  virtual void parseBufferData(std::string_view payload, const std::shared_ptr<SVTcpPacket>& packet);

  const std::shared_ptr<rt::Queue>& parserQueue() const { return parserQueue_; }
  std::string className() const override { return "SVTcpParser"; }

 protected:
  // kParseOK, or kParseFailed after a bad checksum. Parser queue only.
  int parseToPacket();

 private:
  void onParserQueue(rt::Queue::Work work);
  std::shared_ptr<SVTcpParser> self();

  std::weak_ptr<SVParserDelegate> delegate_;  // parser queue only
  std::shared_ptr<rt::Queue> delegateQueue_;  // parser queue only
  std::shared_ptr<rt::Queue> parserQueue_;
  std::string mutableData_;                   // parser queue only
};

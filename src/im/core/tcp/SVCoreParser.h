#pragma once

// SVCoreParser: the IM frame codec of one connection. It turns a packet into
// the bytes of one frame, and cuts the byte stream a socket receives into
// frames, checks each payload's Adler-32, decodes the payload into the reply
// class of its command id and hands the packets to its delegate.
//
// The frame, all numbers big-endian:
//   0  4   total length: 21 + payload length
//   4  1   encryption type (0, 1, 2 select a built-in RC4 key; 16 is none)
//   5  16  header, RC4-enciphered as a whole from the start of the key stream:
//          command id (4), version (4), session id (2), sequence number (2),
//          Adler-32 of the payload (4; 1 when there is none)
//   21 ... payload: the protobuf encoding of the packet's message
//
// A frame announcing fewer than 21 bytes fails the stream at once; one
// announcing more than maxFrameLength() bytes fails it as soon as its head
// (21 bytes and at most kRefusedHeadLength of payload) is in, first handing
// that head to the delegate (svParserDidRefuseFrame) so the connection can
// say what it refused. The frames cut before it stay delivered and the socket
// closes the connection, so a bad length can never make the buffer grow
// without bound.
//
// Made by a socket per connection (shared_ptr) and silenced when that ends.
// All parsing and frame writing run on the parser queue ("svparser" unless one
// is given); parseData() never blocks, parsePacket() waits for the queue. The
// delegate is held weakly; each queued call holds it until it has run. The
// static codec operations are pure and thread-safe; the back-end stand-in, the
// benchmarks and the fuzzer use them directly. Failures: a bad stream is
// reported to the delegate; a payload that does not decode is logged and the
// packet delivered without a message.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <google/protobuf/message.h>

#include "im/core/tcp/SVCoreParserDelegate.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/core/Status.h"
#include "platform/runtime/dispatch/Queue.h"

class SVCorePacket;

class SVCoreParser : public rt::Object {
 public:
  static constexpr size_t kFrameHeadLength = 21;
  static constexpr size_t kHeaderLength = 16;
  static constexpr uint32_t kDefaultMaxFrameLength = 4 * 1024 * 1024;
  // Payload bytes of a refused frame kept to name it.
  static constexpr size_t kRefusedHeadLength = 512;
  enum ParseResult : int { kParseOK = 1, kParseBadFrame = 2 };

  static constexpr std::string_view kErrorDomain = "SVCoreParser";
  enum ErrorCode : long { kChecksumMismatch = 1, kLengthTooShort = 2, kLengthTooLong = 3 };

  // One frame cut from a byte stream, its header deciphered.
  struct Frame {
    uint8_t encryptType = 0;
    uint32_t mainType = 0;
    uint32_t version = 0;
    uint16_t sessionID = 0;
    uint16_t autoNumber = 0;
    uint32_t checksum = 0;
    std::string_view payload;  // a slice of the buffer being cut
  };

  // A parser reporting to `delegate` on `delegateQueue`; a null parser queue
  // makes a new serial queue "svparser".
  static std::shared_ptr<SVCoreParser> create(std::weak_ptr<SVCoreParserDelegate> delegate,
                                              std::shared_ptr<rt::Queue> delegateQueue,
                                              std::shared_ptr<rt::Queue> parserQueue = nullptr);
  void initWithDelegate(std::weak_ptr<SVCoreParserDelegate> delegate, std::shared_ptr<rt::Queue> delegateQueue,
                        std::shared_ptr<rt::Queue> parserQueue);
  ~SVCoreParser() override;

  // Replaces both; none and none silence the parser for good.
  void setDelegate(std::weak_ptr<SVCoreParserDelegate> delegate, std::shared_ptr<rt::Queue> delegateQueue);
  // Appends received bytes and delivers what is complete.
  void parseData(std::string bytes);
  // The frame of the packet, or the encoding failure of its message.
  rt::Result<std::string> parsePacket(const std::shared_ptr<SVCorePacket>& packet);
  // Returns when everything queued on the parser queue so far has run.
  void flush();

  void setMaxFrameLength(uint32_t length);
  uint32_t maxFrameLength() const { return maxFrameLength_.load(); }
  const std::shared_ptr<rt::Queue>& parserQueue() const { return parserQueue_; }
  std::string className() const override { return "SVCoreParser"; }

  // Pure codec.
  // The payload of the packet: its message's encoding, empty without one.
  static rt::Result<std::string> parsePacketData(const SVCorePacket& packet);
  static rt::Result<std::string> encodeFrame(const SVCorePacket& packet);
  // The frame of the packet's header numbers around a ready payload.
  static std::string frameWithPayload(const SVCorePacket& packet, std::string_view payload);
  // Cuts whole frames from the front of `buffer`, calling `onFrame` for each
  // checksum-correct one in order; `consumed` says how many bytes they took.
  // An error for a bad frame (frames before it were handed on); ok otherwise,
  // also when the last frame is still incomplete.
  static rt::Status cutFrames(std::string_view buffer, uint32_t maxFrameLength, size_t& consumed,
                              const std::function<void(const Frame&)>& onFrame);
  // A received packet from a cut frame, its payload decoded by its command id.
  static std::shared_ptr<SVCorePacket> packetFromFrame(const Frame& frame);
  // Sets the packet's message from the payload by the reply class of its
  // command id; leaves it empty for other ids and payloads that do not decode.
  static void parseBufferData(std::string_view payload, SVCorePacket& packet);
  // A new, empty message of the reply class that the command id carries, or
  // nullptr when it carries none.
  static std::shared_ptr<google::protobuf::Message> replyMessageFor(uint32_t mainType);
  // The 16 header bytes enciphered (or deciphered) under the type.
  static void cipherHeader(uint8_t encryptType, char* header16);

 private:
  // Fills the first 21 bytes of a frame whose payload stands behind them.
  static void writeFrameHead(const SVCorePacket& packet, std::string& frame);
  // Cuts and delivers all complete frames of the buffer: kParseOK or kParseBadFrame.
  int parseToPacket(rt::Status& error);
  // A frame over the limit at the buffer's front: whether its head is in (and
  // then handed to the delegate, once).
  bool refuseFrameAtFront();
  void onParserQueue(rt::Queue::Work work);

  std::weak_ptr<SVCoreParserDelegate> delegate_;  // parser queue only
  std::shared_ptr<rt::Queue> delegateQueue_;      // parser queue only
  std::shared_ptr<rt::Queue> parserQueue_;
  std::string mutableData_;                       // parser queue only
  bool refused_ = false;                          // parser queue only
  std::atomic<uint32_t> maxFrameLength_{kDefaultMaxFrameLength};
};

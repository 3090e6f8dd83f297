/*
 * Cuts a byte stream into frames, checks and decodes them into packets, and builds frames from
 * packets. Incoming bytes gather in one buffer that is parsed on the parser queue; cutFrames finds
 * whole frames there, packetFromFrame turns each into a packet, and the delegate hears of packets,
 * batch ends and errors on its own queue. Outgoing packets take the reverse path through
 * encodeFrame and writeFrameHead. Both directions share the header cipher, which leaves the
 * length, the encryption type and the payload as they are.
 */
#include "im/core/tcp/SVCoreParser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>

#include "im/core/tcp/Adler32Util.h"
#include "im/core/tcp/Arc4Util.h"
#include "im/core/tcp/BigEndian.h"
#include "im/core/tcp/SVCorePacket.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/log/Log.h"
#include "proto/ApnsServer.pb.h"
#include "proto/FileUpload.pb.h"
#include "proto/Filedownload.pb.h"
#include "proto/Getserverlistproto.pb.h"
#include "proto/Login.pb.h"
#include "proto/MessageStore.pb.h"
#include "proto/Msgpush.pb.h"
#include "proto/ServiceEnter.pb.h"
#include "proto/SessionCheck.pb.h"
#include "proto/Tcpconn.pb.h"
#include "proto/WireMessage.h"
#include "proto/WireValues.h"

namespace {

using wire::CommandId;

// Log context of the parser's error lines.
constexpr int kLogContext = 5222;

// The cipher restarts for every header, so each header is XORed with the first
// 16 bytes of its type's key stream; those are computed once per keyed type and
// kept as two 64-bit words in memory order, so a header is enciphered with two
// XORs rather than sixteen byte stores.
using KeyStream = std::array<uint64_t, 2>;

// Enciphering 16 zero bytes yields the key stream itself, since XOR with zero changes nothing.
// Types from 3 up get null and their headers stay plain. If RC4 could not be loaded, the zeros
// come back unchanged and the XOR has no effect.
const KeyStream* keyStreamFor(uint8_t type) {
  static const std::array<KeyStream, 3> streams = [] {
    std::array<KeyStream, 3> all{};
    for (uint8_t t = 0; t < all.size(); ++t) {
      const std::string stream = Arc4Util::encodeArc4_data(std::string(SVCoreParser::kHeaderLength, '\0'), t);
      std::memcpy(all[t].data(), stream.data(), SVCoreParser::kHeaderLength);
    }
    return all;
  }();
  return type < streams.size() ? &streams[type] : nullptr;
}

// The plain header as two words in memory order, the first holding its bytes 0
// to 7 (command id, version), the second bytes 8 to 15 (session id, sequence
// number, checksum): built and read in registers, so the frame's 16 header
// bytes are written with two stores and read with two loads.
using HeaderWords = std::array<uint64_t, 2>;

// Converts between a number and its big-endian memory image; the swap undoes itself, so reading
// and writing both use it.
uint64_t bigEndianWord(uint64_t value) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(value);
  return value;
}

// XOR with the same stream restores the words, so this both enciphers and deciphers.
void cipherWords(uint8_t encryptType, HeaderWords& words) {
  if (const KeyStream* stream = keyStreamFor(encryptType)) {
    words[0] ^= (*stream)[0];
    words[1] ^= (*stream)[1];
  }
}

rt::Status parserError(SVCoreParser::ErrorCode code, std::string message) {
  return rt::Status::Error(std::string(SVCoreParser::kErrorDomain), code, std::move(message));
}

// Calls make.operator()<T>() with the reply class T of the command id, or
// returns null when the id carries none.
template <typename Make>
auto withReplyClass(uint32_t mainType, Make&& make) -> decltype(make.template operator()<wire::loginAck>()) {
  switch (static_cast<CommandId>(mainType)) {
    case CommandId::LoginAck: return make.template operator()<wire::loginAck>();
    case CommandId::RefreshTokenAck: return make.template operator()<wire::refreshTokenAck>();
    case CommandId::ServerPush: return make.template operator()<wire::pushMessageReq>();
    case CommandId::QueryStatusAck: return make.template operator()<wire::queryStatusAck>();
    case CommandId::SessionCheckAck: return make.template operator()<wire::sessionCheckAck>();
    case CommandId::SaveMessageAck: return make.template operator()<wire::saveMessageAck>();
    case CommandId::ChangeMessageStatusAck:
    case CommandId::ChangeGroupMessageStatusAck: return make.template operator()<wire::changeMessageStatusAck>();
    case CommandId::GetMessageAck:
    case CommandId::GetGroupMessageAck: return make.template operator()<wire::getMessageAck>();
    case CommandId::SaveMessageAckAlt: return make.template operator()<wire::saveMessageAck>();
    case CommandId::UploadFileAck: return make.template operator()<wire::UploadFileAck>();
    case CommandId::DownloadFileAck:
    case CommandId::DownloadThumbnailAck: return make.template operator()<wire::FileTaskDownLoadResponse>();
    case CommandId::DownloadFileBlock: return make.template operator()<wire::FileTaskDownLoadTrans>();
    case CommandId::ChangeStatusAck: return make.template operator()<wire::changeStatusAck>();
    case CommandId::FileServerEnterAck:
    case CommandId::FileServiceQueryAck: return make.template operator()<wire::ServiceEnterAck>();
    case CommandId::ServerListAck: return make.template operator()<wire::getServerListAck>();
    case CommandId::ReportDeviceTokenAck: return make.template operator()<wire::AppleUserReportDeviceTokenAck>();
    case CommandId::ApnsMsgSelfAck: return make.template operator()<wire::ApnsMsgSelfAck>();
    case CommandId::SelectMsgSelfAck: return make.template operator()<wire::SelectMsgSelfAck>();
    default: return nullptr;
  }
}

// Sets the message from the payload; false (logged, message cleared) when the
// payload does not decode.
bool decodePayload(std::string_view payload, uint32_t mainType, google::protobuf::Message& message) {
  const rt::Status status = wire::WireMessage::decodeInto(payload, message);
  if (status.ok()) return true;
  rt::Log::error("[{}] {} of command {}", kLogContext, status.toString(), mainType);
  return false;
}

// A received packet with its reply message in the same allocation: one
// allocation per frame instead of two (and one reference count).
template <typename T>
class ReceivedPacket final : public SVCorePacket {
 public:
  // The inline pointer is set after a successful decode, so a payload that fails leaves the packet
  // with no data model rather than a cleared message. The header must be filled in first, because
  // the error line takes the command id from it.
  void decode(std::string_view payload) {
    if (decodePayload(payload, mainType(), message_)) setInlineDataModel(&message_);
  }

 private:
  T message_;
};

}  // namespace

std::shared_ptr<SVCoreParser> SVCoreParser::create(std::weak_ptr<SVCoreParserDelegate> delegate,
                                                   std::shared_ptr<rt::Queue> delegateQueue,
                                                   std::shared_ptr<rt::Queue> parserQueue) {
  auto parser = std::make_shared<SVCoreParser>();
  parser->initWithDelegate(std::move(delegate), std::move(delegateQueue), std::move(parserQueue));
  return parser;
}

void SVCoreParser::initWithDelegate(std::weak_ptr<SVCoreParserDelegate> delegate,
                                    std::shared_ptr<rt::Queue> delegateQueue,
                                    std::shared_ptr<rt::Queue> parserQueue) {
  delegate_ = std::move(delegate);
  delegateQueue_ = std::move(delegateQueue);
  parserQueue_ = parserQueue ? std::move(parserQueue) : rt::SerialQueue::create("svparser");
  mutableData_.clear();
}

SVCoreParser::~SVCoreParser() { mutableData_.clear(); }

// Work already on the parser queue runs at once and other work is queued there, so buffer and
// delegate changes do not overlap on a serial queue.
void SVCoreParser::onParserQueue(rt::Queue::Work work) {
  if (parserQueue_->isCurrent()) {
    work();
  } else {
    parserQueue_->async(std::move(work));
  }
}

void SVCoreParser::setDelegate(std::weak_ptr<SVCoreParserDelegate> delegate, std::shared_ptr<rt::Queue> delegateQueue) {
  auto self = std::static_pointer_cast<SVCoreParser>(shared_from_this());
  onParserQueue([self, delegate = std::move(delegate), delegateQueue = std::move(delegateQueue)]() mutable {
    self->delegate_ = std::move(delegate);
    self->delegateQueue_ = std::move(delegateQueue);
  });
}

void SVCoreParser::setMaxFrameLength(uint32_t length) { maxFrameLength_ = length; }

void SVCoreParser::flush() {
  // Empty work run synchronously returns once the work queued earlier on a serial parser queue is
  // done. Delegate calls which that work posted may still be waiting on the delegate queue.
  parserQueue_->sync([] {});
}

void SVCoreParser::parseData(std::string bytes) {
  auto self = std::static_pointer_cast<SVCoreParser>(shared_from_this());
  onParserQueue([self, bytes = std::move(bytes)]() mutable {
    if (self->mutableData_.empty()) {
      self->mutableData_ = std::move(bytes);
    } else {
      self->mutableData_.append(bytes);
    }
    rt::Status error;
    const int result = self->parseToPacket(error);
    if (!self->delegateQueue_) return;
    auto delegate = self->delegate_.lock();
    if (!delegate) return;
    // parseToPacket has already posted this batch's packets, so on a serial delegate queue they
    // arrive before the batch's result.
    if (result == kParseOK) {
      self->delegateQueue_->async([delegate, self] { delegate->svParserDidParseData(self); });
    } else {
      self->delegateQueue_->async([delegate, self, error] { delegate->svParser(self, error); });
    }
  });
}

int SVCoreParser::parseToPacket(rt::Status& error) {
  auto self = std::static_pointer_cast<SVCoreParser>(shared_from_this());
  size_t consumed = 0;
  // Frame payloads are views into mutableData_, so packets are decoded inside this callback and
  // the buffer is trimmed afterwards.
  error = cutFrames(mutableData_, maxFrameLength_, consumed, [&](const Frame& frame) {
    auto packet = packetFromFrame(frame);
    if (!delegateQueue_) return;
    if (auto delegate = delegate_.lock()) {
      delegateQueue_->async([delegate, self, packet] { delegate->svParser(self, packet); });
    }
  });
  // Whole frames leave the front of the buffer in one step per batch.
  mutableData_.erase(0, consumed);
  // An overlong frame is reported once enough of it has arrived to describe it. Until then the
  // batch counts as good, so that the delegate's batch callback can start the next read; the frame
  // stays at the front because cutFrames did not count it as consumed.
  if (error.code() == kLengthTooLong && error.domain() == kErrorDomain && !refuseFrameAtFront()) {
    error = rt::Status::OK();  // the refused frame's head is not all in yet
    return kParseOK;
  }
  if (!error.ok()) {
    if (error.code() != kChecksumMismatch) rt::Log::error("[{}] {}", kLogContext, error.message());
    return kParseBadFrame;
  }
  return kParseOK;
}

rt::Result<std::string> SVCoreParser::parsePacket(const std::shared_ptr<SVCorePacket>& packet) {
  rt::Result<std::string> frame = rt::Status::OK();
  parserQueue_->sync([&] { frame = encodeFrame(*packet); });
  return frame;
}

// Gives the bare payload bytes without a frame head; a packet with no message gives an empty
// string, not an error.
rt::Result<std::string> SVCoreParser::parsePacketData(const SVCorePacket& packet) {
  const google::protobuf::Message* message = packet.dataModelPointer();
  if (!message) return std::string();
  return wire::WireMessage::encode(*message);
}

void SVCoreParser::cipherHeader(uint8_t encryptType, char* header16) {
  HeaderWords words;
  std::memcpy(words.data(), header16, kHeaderLength);
  cipherWords(encryptType, words);
  std::memcpy(header16, words.data(), kHeaderLength);
}

rt::Result<std::string> SVCoreParser::encodeFrame(const SVCorePacket& packet) {
  // The payload is encoded in place behind the frame head: one buffer per frame.
  const google::protobuf::Message* message = packet.dataModelPointer();
  if (message && !message->IsInitialized()) return wire::WireMessage::uninitialized();
  // ByteSizeLong also stores the sizes that SerializeWithCachedSizesToArray relies on, so it must
  // come first and the message must not change in between.
  const size_t payloadSize = message ? message->ByteSizeLong() : 0;
  if (payloadSize > static_cast<size_t>(INT_MAX)) return wire::WireMessage::invalid();
  std::string frame(kFrameHeadLength + payloadSize, '\0');
  uint8_t* payload = reinterpret_cast<uint8_t*>(frame.data()) + kFrameHeadLength;
  if (message) message->SerializeWithCachedSizesToArray(payload);
  // The head comes last because its checksum is computed over the payload already in the buffer.
  writeFrameHead(packet, frame);
  return frame;
}

// Frames a payload that is already encoded. The copy is skipped for an empty one, whose data
// pointer may be null.
std::string SVCoreParser::frameWithPayload(const SVCorePacket& packet, std::string_view payload) {
  std::string frame(kFrameHeadLength + payload.size(), '\0');
  if (!payload.empty()) std::memcpy(frame.data() + kFrameHeadLength, payload.data(), payload.size());
  writeFrameHead(packet, frame);
  return frame;
}

// Bytes 0 to 3 hold the length of the whole frame, itself included, byte 4 the encryption type and
// bytes 5 to 20 the header. The first five stay plain because the receiver needs them to find the
// frame's end and choose the key.
void SVCoreParser::writeFrameHead(const SVCorePacket& packet, std::string& frame) {
  char* p = frame.data();
  const std::string_view payload(p + kFrameHeadLength, frame.size() - kFrameHeadLength);
  im::putBigEndian(p, frame.size(), 4);
  p[4] = static_cast<char>(packet.encryptType());
  // For command 4000, version 1, the first word is 0x00000FA000000001 before the byte swap; with
  // session 0, sequence number 7 and no payload the second is 0x0000000700000001, as the Adler-32
  // of nothing is 1.
  HeaderWords header{
      bigEndianWord(uint64_t{packet.mainType()} << 32 | packet.version()),
      bigEndianWord(uint64_t{packet.sessionID()} << 48 | uint64_t{packet.autoNumber()} << 32 |
                    Adler32Util::encodeAdler32(payload))};
  cipherWords(packet.encryptType(), header);
  std::memcpy(p + 5, header.data(), kHeaderLength);
}

// Calls onFrame for whole frames in order and adds their lengths to consumed; a partial or failing
// frame is left uncounted. Two whole frames of 100 and 60 bytes followed by part of a third leave
// consumed at 160.
rt::Status SVCoreParser::cutFrames(std::string_view buffer, uint32_t maxFrameLength, size_t& consumed,
                                   const std::function<void(const Frame&)>& onFrame) {
  consumed = 0;
  while (buffer.size() - consumed >= kFrameHeadLength) {
    const char* p = buffer.data() + consumed;
    const uint32_t total = im::readBigEndian(p, 4);
    // A smaller total would make the payload size below wrap around, and 0 would never move the
    // loop forward.
    if (total < kFrameHeadLength)
      return parserError(kLengthTooShort, "frame length " + std::to_string(total) + " is below the frame head");
    // Tested before waiting for the rest, so an overlong frame is caught from its head instead of
    // being buffered whole.
    if (total > maxFrameLength)
      return parserError(kLengthTooLong, "frame length " + std::to_string(total) + " is above the limit of " +
                                             std::to_string(maxFrameLength));
    if (buffer.size() - consumed < total) break;
    Frame frame;
    frame.encryptType = static_cast<uint8_t>(p[4]);
    HeaderWords header;
    std::memcpy(header.data(), p + 5, kHeaderLength);
    cipherWords(frame.encryptType, header);
    const uint64_t first = bigEndianWord(header[0]);
    const uint64_t second = bigEndianWord(header[1]);
    frame.mainType = static_cast<uint32_t>(first >> 32);
    frame.version = static_cast<uint32_t>(first);
    frame.sessionID = static_cast<uint16_t>(second >> 48);
    // The cast keeps the low 16 bits and so drops the session id: with session 2 and sequence
    // number 7, second >> 32 is 0x00020007, which leaves 7.
    frame.autoNumber = static_cast<uint16_t>(second >> 32);
    frame.checksum = static_cast<uint32_t>(second);
    frame.payload = buffer.substr(consumed + kFrameHeadLength, total - kFrameHeadLength);
    if (frame.mainType != wire::value(CommandId::KeepAliveAck) && rt::Log::enabled(rt::Log::Level::Info))
      rt::Log::plain("cmd_mainType:" + std::to_string(frame.mainType));
    // The sum covers the payload alone, so a frame with an empty payload must carry 1.
    if (Adler32Util::encodeAdler32(frame.payload) != frame.checksum)
      return parserError(kChecksumMismatch, "checksum mismatch on command " + std::to_string(frame.mainType));
    onFrame(frame);
    consumed += total;
  }
  return rt::Status::OK();
}

// Describes the overlong frame to the delegate once; true means it has been refused, false that
// more bytes are needed. refused_ stays set, so a later batch that meets the same frame ends in an
// error without a second notice.
bool SVCoreParser::refuseFrameAtFront() {
  if (refused_) return true;
  const uint32_t total = im::readBigEndian(mutableData_.data(), 4);
  // A frame may be shorter than the part to be described; waiting for more than its own total
  // could then stall.
  const size_t wanted = std::min<size_t>(total, kFrameHeadLength + kRefusedHeadLength);
  if (mutableData_.size() < wanted) return false;
  refused_ = true;
  std::array<char, kHeaderLength> header{};
  std::memcpy(header.data(), mutableData_.data() + 5, kHeaderLength);
  cipherHeader(static_cast<uint8_t>(mutableData_[4]), header.data());
  RefusedFrame refused;
  refused.mainType = im::readBigEndian(header.data(), 4);
  refused.length = total;
  refused.payloadHead = mutableData_.substr(kFrameHeadLength, wanted - kFrameHeadLength);
  rt::Log::warn("frame of command {} refused: {} bytes", refused.mainType, total);
  if (!delegateQueue_) return true;
  if (auto delegate = delegate_.lock()) {
    auto self = std::static_pointer_cast<SVCoreParser>(shared_from_this());
    // Posted before parseData posts the error, so on a serial delegate queue the delegate learns
    // which frame was refused first.
    delegateQueue_->async([delegate, self, refused] { delegate->svParserDidRefuseFrame(self, refused); });
  }
  return true;
}

std::shared_ptr<SVCorePacket> SVCoreParser::packetFromFrame(const Frame& frame) {
  // A packet made plainly rather than by packetWithType(): its random sequence
  // number would be overwritten here anyway.
  const auto withHeader = [&frame](SVCorePacket& packet) {
    packet.setMainType(frame.mainType);
    packet.setVersion(frame.version);
    packet.setSessionID(frame.sessionID);
    packet.setAutoNumber(frame.autoNumber);
  };
  auto packet = withReplyClass(frame.mainType, [&]<typename T>() -> std::shared_ptr<SVCorePacket> {
    auto received = std::make_shared<ReceivedPacket<T>>();
    withHeader(*received);
    received->decode(frame.payload);
    return received;
  });
  // Null means the command has no reply class; its packet still goes out, with header numbers and
  // no payload.
  if (!packet) {
    packet = std::make_shared<SVCorePacket>();
    withHeader(*packet);
  }
  return packet;
}

std::shared_ptr<google::protobuf::Message> SVCoreParser::replyMessageFor(uint32_t mainType) {
  return withReplyClass(mainType, []<typename T>() -> std::shared_ptr<google::protobuf::Message> {
    return std::make_shared<T>();
  });
}

void SVCoreParser::parseBufferData(std::string_view payload, SVCorePacket& packet) {
  auto message = replyMessageFor(packet.mainType());
  // On a command without a reply class or a failed decode, the packet keeps whatever payload it
  // had.
  if (!message || !decodePayload(payload, packet.mainType(), *message)) return;
  packet.setDataModel(std::move(message));
}

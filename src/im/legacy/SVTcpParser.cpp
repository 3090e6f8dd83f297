/*
 * Encodes packets into frames and cuts a received byte stream back into packets. parseData()
 * appends to one buffer, and parseToPacket() takes every complete frame off its front, checks it,
 * passes the payload to the subclass hook and queues the packet for the delegate. One result for
 * the whole pass follows. The buffer and the delegate pair are touched on the parser queue, so
 * initWithDelegate() has to run before anything else.
 */
#include "im/legacy/SVTcpParser.h"

#include <cstring>

#include "im/core/tcp/Adler32Util.h"
#include "im/core/tcp/Arc4Util.h"
#include "im/core/tcp/BigEndian.h"
#include "im/core/tcp/SVCoreParser.h"
#include "im/legacy/SVTcpPacket.h"
#include "im/legacy/SVTcpParserGoogleBuffer.h"
#include "platform/runtime/dispatch/SerialQueue.h"


std::string SVTcpParser::useClass() { return "SVTcpParserGoogleBuffer"; }

std::shared_ptr<SVTcpParser> SVTcpParser::createUseClass(std::weak_ptr<SVParserDelegate> delegate,
                                                         std::shared_ptr<rt::Queue> delegateQueue) {
  auto parser = std::make_shared<SVTcpParserGoogleBuffer>();
  parser->initWithDelegate(std::move(delegate), std::move(delegateQueue));
  return parser;
}

std::shared_ptr<SVTcpParser> SVTcpParser::create(std::weak_ptr<SVParserDelegate> delegate,
                                                 std::shared_ptr<rt::Queue> delegateQueue,
                                                 std::shared_ptr<rt::Queue> parserQueue) {
  auto parser = std::make_shared<SVTcpParser>();
  parser->initWithDelegate(std::move(delegate), std::move(delegateQueue), std::move(parserQueue));
  return parser;
}

void SVTcpParser::initWithDelegate(std::weak_ptr<SVParserDelegate> delegate, std::shared_ptr<rt::Queue> delegateQueue,
                                   std::shared_ptr<rt::Queue> parserQueue) {
  delegate_ = std::move(delegate);
  delegateQueue_ = std::move(delegateQueue);
  // Set once here and read from other threads without a lock, so it must not be replaced while the
  // parser is in use.
  parserQueue_ = parserQueue ? std::move(parserQueue) : rt::SerialQueue::create("svparser");
}

std::shared_ptr<SVTcpParser> SVTcpParser::self() {
  return std::static_pointer_cast<SVTcpParser>(shared_from_this());
}

void SVTcpParser::onParserQueue(rt::Queue::Work work) {
  if (parserQueue_->isCurrent()) {
    work();
  } else {
    parserQueue_->async(std::move(work));
  }
}

void SVTcpParser::setDelegate(std::weak_ptr<SVParserDelegate> delegate, std::shared_ptr<rt::Queue> delegateQueue) {
  // Reports queued before this runs captured the old delegate and still go to it.
  onParserQueue([self = self(), delegate = std::move(delegate), delegateQueue = std::move(delegateQueue)]() mutable {
    self->delegate_ = std::move(delegate);
    self->delegateQueue_ = std::move(delegateQueue);
  });
}

std::string SVTcpParser::parsePacket(const std::shared_ptr<SVTcpPacket>& packet) {
  std::string frame;
  // Waits for the queue, which is what allows the lambda to fill the local frame by reference.
  parserQueue_->sync([&] {
    const std::string payload = parsePacketData(*packet);
    const uint8_t encryptType = Arc4Util::getArc4PasswordType();
    const uint32_t checksum = Adler32Util::encodeAdler32(payload);
    // The cast only changes the sign, not the bits; parseToPacket() casts back to unsigned before
    // it compares.
    packet->setCheckout(static_cast<int32_t>(checksum));

    std::string header;
    im::appendBigEndian(header, packet->mainType(), 4);
    im::appendBigEndian(header, static_cast<uint32_t>(packet->version()), 4);
    im::appendBigEndian(header, static_cast<uint16_t>(packet->sessionID()), 2);
    im::appendBigEndian(header, static_cast<uint16_t>(packet->random()), 2);
    im::appendBigEndian(header, checksum, 4);

    // The length counts its own four bytes as well: a 10-byte payload gives 31, written as 0, 0,
    // 0, 31.
    im::appendBigEndian(frame, kFrameHeadLength + payload.size(), 4);
    frame.push_back(static_cast<char>(encryptType));
    // Length and encryption type stay outside the cipher because the receiver needs both before it
    // can decipher the header. The 16 header bytes must stay 16, or the payload would not start at
    // 21.
    frame += Arc4Util::encodeArc4_data(header, encryptType);
    frame += payload;
  });
  return frame;
}

void SVTcpParser::parseData(std::string bytes) {
  onParserQueue([self = self(), bytes = std::move(bytes)] {
    // Bytes of an unfinished frame stay here until a later call completes them.
    self->mutableData_ += bytes;
    const int result = self->parseToPacket();
    auto delegateQueue = self->delegateQueue_;
    // Without a delegate queue the frames have still been cut and removed; only the reports are
    // missing.
    if (!delegateQueue) return;
    // Queued after the packets of this pass, so on a serial delegate queue the result arrives
    // behind them. It is also kParseOK when no frame was complete yet.
    delegateQueue->async([self, weak = self->delegate_, result] {
      auto delegate = weak.lock();
      if (!delegate) return;
      if (result == kParseOK) {
        delegate->svParserDidParseData(self);
      } else {
        delegate->svParserDidFail(self, rt::Status::OK());
      }
    });
  });
}

size_t SVTcpParser::bufferedLength() {
  size_t length = 0;
  parserQueue_->sync([&] { length = mutableData_.size(); });
  return length;
}

int SVTcpParser::parseToPacket() {
  int result = kParseOK;
  // Runs only with at least 21 bytes, so the reads of length, type and header below stay inside
  // the buffer.
  while (mutableData_.size() > kFrameHeadLength - 1) {
    const uint32_t total = im::readBigEndian(mutableData_.data(), 4);
    // The frame is not all here: with a length of 31 and 25 bytes buffered, the loop stops and
    // leaves them for the next call.
    if (mutableData_.size() < total) break;
    // A length below the head cannot be cut; treat it as a bad frame and drop
    // what is buffered, since no frame boundary can be found after it.
    if (total < kFrameHeadLength) {
      mutableData_.clear();
      return kParseFailed;
    }
    const auto encryptType = static_cast<uint8_t>(mutableData_[4]);
    char header[16];
    // Works on a copy, so deciphering leaves the buffered bytes as they came.
    std::memcpy(header, mutableData_.data() + 5, sizeof header);
    SVCoreParser::cipherHeader(encryptType, header);

    // The random number drawn here is overwritten below by the one from the header.
    auto packet = SVTcpPacket::packetWithType(im::readBigEndian(header, 4), 0);
    packet->setVersion(static_cast<int32_t>(im::readBigEndian(header + 4, 4)));
    packet->setSessionID(static_cast<int16_t>(im::readBigEndian(header + 8, 2)));
    packet->setRandom(static_cast<int16_t>(im::readBigEndian(header + 10, 2)));
    packet->setCheckout(static_cast<int32_t>(im::readBigEndian(header + 12, 4)));

    // A view into the buffer, valid only until the erase below; a hook that wants to keep the
    // payload must copy it.
    const std::string_view payload(mutableData_.data() + kFrameHeadLength, total - kFrameHeadLength);
    if (Adler32Util::encodeAdler32(payload) != static_cast<uint32_t>(packet->checkout())) {
      // The length still marks where the bad frame ends: drop it and go on,
      // so that neither it nor the frames behind it stay in the buffer.
      mutableData_.erase(0, total);
      // Stays set for the rest of the pass: good frames behind this one are still delivered, yet
      // the pass reports kParseFailed.
      result = kParseFailed;
      continue;
    }
    // Runs before the packet is queued, so the delegate sees whatever the hook stored in it.
    parseBufferData(payload, packet);
    if (delegateQueue_) {
      delegateQueue_->async([self = self(), weak = delegate_, packet] {
        if (auto delegate = weak.lock()) delegate->svParserPacket(self, packet);
      });
    }
    mutableData_.erase(0, total);
  }
  return result;
}

// With this empty payload a frame is the 21-byte head alone, and its checksum is 1.
std::string SVTcpParser::parsePacketData(const SVTcpPacket& /*packet*/) { return {}; }

void SVTcpParser::parseBufferData(std::string_view /*payload*/, const std::shared_ptr<SVTcpPacket>& /*packet*/) {}

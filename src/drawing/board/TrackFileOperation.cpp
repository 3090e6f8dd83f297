/*
 * Turns track nodes into byte records and back, and moves them through one stdio file handle.
 * encodeHead and encodeNode build whole byte strings in memory, which the write methods put at the
 * current position; readRecord does the reverse for both node readers. A record is a type byte, a
 * two-byte length and the payload, so a reader can step over a type it does not know. Reading is
 * sequential: the header has to be taken first, or its bytes would be read as records.
 */
#include "drawing/board/TrackFileOperation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "drawing/board/Crc32Util.h"
#include "drawing/board/SVBlankNode.h"
#include "drawing/board/SVClsNode.h"
#include "drawing/board/SVEraseNode.h"
#include "drawing/board/SVPhotoNode.h"
#include "drawing/board/SVTimeStampNode.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/time/DateFormatter.h"

namespace {

constexpr std::uint8_t kTypePoint = 0;
constexpr std::uint8_t kTypeClear = 2;
constexpr std::uint8_t kTypePhoto = 3;
constexpr std::uint8_t kTypeTime = 4;
constexpr std::size_t kPointPayload = 8;
// Two 2-byte coordinates, the 12-byte name and two 2-byte sizes: 4 + 12 + 4 = 20. As the largest
// fixed payload it also sizes readRecord's buffer.
constexpr std::size_t kPhotoPayload = 20;
constexpr std::size_t kTimePayload = 4;
constexpr std::size_t kPhotoName = 12;
constexpr char kFileTag[] = "VELLUMTRACE";

// High byte first; bits above 16 are dropped.
void putU16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
  out.push_back(static_cast<char>(v & 0xFF));
}

void putU32(std::string& out, std::uint32_t v) {
  putU16(out, v >> 16);
  putU16(out, v & 0xFFFF);
}

std::uint16_t getU16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

std::uint32_t getU32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(getU16(p)) << 16) | getU16(p + 2);
}

// A float truncated toward zero; NaN and values beyond 64 bits give 0 instead
// of undefined behaviour.
std::int64_t truncatedToInteger(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return 0;
  return static_cast<std::int64_t>(value);
}

// A coordinate as its record stores it: whole pixels kept to 0..65535, so a
// touch just left of or above the board reads back at the edge, not at 65533.
std::uint32_t clampedCoordinate(double value) {
  // Truncation comes first: -3.7 becomes -3 and then 0, 70000 becomes 65535, and an infinity
  // becomes 0 rather than the far edge.
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(truncatedToInteger(value), 0, 0xFFFF));
}

// The flag byte holds pen-down in bit 0, the colour in bits 1-2, the whole part of the width in
// bits 3-4 and the style in bits 5-7. Each value is masked so that it cannot spill into its
// neighbour's bits.
std::string encodePoint(const SVDrawNode& node) {
  unsigned flags = (node.btnDown() & 1U) + ((node.color() & 3U) << 1) +
                   ((static_cast<unsigned>(truncatedToInteger(node.width())) & 3U) << 3) +
                   ((static_cast<unsigned>(node.style()) << 5) & 0xFFU);
  // Styles 1 and 0 are stored as 0 and 4. Pen down, colour 2 and width 3 give 1 + 4 + 24 = 29;
  // style 1 leaves 29, style 0 gives 29 + 128 = 157.
  if (node.style() == 1) {
    flags &= 0x1FU;
  } else if (node.style() == 0) {
    flags = (flags & 0x1FU) | (4U << 5);
  }
  std::string out;
  out.push_back(static_cast<char>(kTypePoint));
  putU16(out, kPointPayload);
  out.push_back(static_cast<char>(flags & 0xFFU));
  out.append(3, '\0');
  putU16(out, clampedCoordinate(node.location().x));
  putU16(out, clampedCoordinate(node.location().y));
  return out;
}

std::string encodePhoto(const SVPhotoNode& node) {
  std::string out;
  out.push_back(static_cast<char>(kTypePhoto));
  putU16(out, kPhotoPayload);
  putU16(out, clampedCoordinate(node.startX()));
  putU16(out, clampedCoordinate(node.startY()));
  std::string name = Crc32Util::crc32ToName(node.crc32());
  // Pads a short name with zeros, or cuts a long one, so that the sizes after it stay at payload
  // offset 16.
  name.resize(kPhotoName, '\0');
  out += name;
  putU16(out, clampedCoordinate(node.nWidth()));
  putU16(out, clampedCoordinate(node.nHeight()));
  return out;
}

// Pen-up makes a blank node whatever the style bits say, so the eraser test counts for pen-down
// samples only. Flags of 157 have bit 0 set and 157 >> 5 is 4: an erase node with colour 2 and
// width 3.
std::shared_ptr<SVBaseNode> decodePoint(const std::uint8_t* p) {
  const std::uint8_t flags = p[0];
  std::shared_ptr<SVDrawNode> node;
  if ((flags & 1U) == 0) {
    node = std::make_shared<SVBlankNode>();
  } else if ((flags >> 5) == 4) {
    node = std::make_shared<SVEraseNode>();
  } else {
    node = std::make_shared<SVDrawNode>();
  }
  node->setBtnDown(flags & 1U);
  node->setColor((flags >> 1) & 3U);
  node->setWidth(static_cast<float>((flags >> 3) & 3U));
  node->setLocation({static_cast<float>(getU16(p + 4)), static_cast<float>(getU16(p + 6))});
  return node;
}

std::shared_ptr<SVBaseNode> decodePhoto(const std::uint8_t* p) {
  auto node = std::make_shared<SVPhotoNode>();
  node->setStartX(getU16(p));
  node->setStartY(getU16(p + 2));
  const char* name = reinterpret_cast<const char*>(p + 4);
  // A name that fills all 12 bytes has no terminator, so the search for one is bounded.
  node->setCrc32_filename(std::string(name, strnlen(name, kPhotoName)));
  node->setNWidth(getU16(p + 16));
  node->setNHeight(getU16(p + 18));
  return node;
}

}  // namespace

TrackFileOperation::~TrackFileOperation() = default;

void TrackFileOperation::openFile(const std::string& path, bool isRead) {
  if (file_) return;
  file_.reset(isRead ? std::fopen(path.c_str(), "rb") : rt::Files::openForWriting(path));
  if (file_) {
    rt::Log::debug("{} open succeedd", path);
  } else {
    rt::Log::warn("{} open error", path);
  }
}

void TrackFileOperation::closeFile() { file_.reset(); }

bool TrackFileOperation::requireOpen() const {
  if (file_) return true;
  rt::Log::warn("file not open");
  return false;
}

// Appends the fields in the order of their offsets: tag 0, version 16, size 20, start 24, length
// 28, width 32, height 34, then four-byte values from 36. getHeadFromFile reads by these fixed
// offsets, so both must change together.
std::string TrackFileOperation::encodeHead(const TrackHeadValues& board) {
  double started = 0;
  if (auto date = rt::DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString(board.svdtHeaderTime))
    started = date->timeIntervalSince1970();
  std::string out(kFileTag, sizeof kFileTag - 1);
  out.resize(16, '\0');
  putU32(out, TrackFileHead::kVersion1);
  putU32(out, TrackFileHead::kSize);
  putU32(out, static_cast<std::uint32_t>(truncatedToInteger(started) / 1000));
  // Milliseconds become seconds as a 32-bit float, sent low byte first by the loop below: 90500
  // gives 90.5, bits 0x42B50000, bytes 00 00 B5 42.
  const auto seconds = std::bit_cast<std::uint32_t>(static_cast<float>(static_cast<double>(board.rectTime) / 1000.0));
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((seconds >> shift) & 0xFFU));
  putU16(out, static_cast<std::uint32_t>(truncatedToInteger(board.boardWidth)) & 0xFFFFU);
  putU16(out, static_cast<std::uint32_t>(truncatedToInteger(board.boardHeight)) & 0xFFFFU);
  putU32(out, 0x00FFFFFF);
  // Records begin right after the header, so its size is also their offset. The length that
  // follows stays 0; the record readers go by the end of the file.
  putU32(out, TrackFileHead::kSize);
  putU32(out, 0);
  out.resize(TrackFileHead::kSize, '\0');
  return out;
}

// The test for SVDrawNode also catches blank and erase nodes, which derive from it; the flag byte
// tells them apart again on reading.
std::string TrackFileOperation::encodeNode(const SVBaseNode& node) {
  if (const auto* pen = dynamic_cast<const SVDrawNode*>(&node)) return encodePoint(*pen);
  if (dynamic_cast<const SVClsNode*>(&node)) return std::string{static_cast<char>(kTypeClear), '\0', '\0'};
  if (const auto* photo = dynamic_cast<const SVPhotoNode*>(&node)) return encodePhoto(*photo);
  if (const auto* time = dynamic_cast<const SVTimeStampNode*>(&node)) {
    std::string out;
    out.push_back(static_cast<char>(kTypeTime));
    putU16(out, kTimePayload);
    // Keeps the low 32 bits, which readRecord widens without a sign, so only 0 to 4294967295 reads
    // back unchanged. 5000 gives 00 00 13 88.
    putU32(out, static_cast<std::uint32_t>(static_cast<std::uint64_t>(time->timestamp()) & 0xFFFFFFFFU));
    return out;
  }
  return {};
}

void TrackFileOperation::writeHeadToFile(const TrackHeadValues& board) {
  if (!requireOpen()) return;
  const std::string head = encodeHead(board);
  std::fwrite(head.data(), 1, head.size(), file_.get());
}

void TrackFileOperation::writeHeadToFile(const TrackHeadValues& board, long offset) {
  if (!requireOpen()) return;
  std::fseek(file_.get(), offset, SEEK_SET);
  // Leaves the position right after the header, so a caller who wants to append records must move
  // to the end first.
  writeHeadToFile(board);
}

void TrackFileOperation::writeANodeToFile(const SVBaseNode& node) {
  if (!requireOpen()) return;
  const std::string record = encodeNode(node);
  if (!record.empty()) std::fwrite(record.data(), 1, record.size(), file_.get());
}

void TrackFileOperation::writeFrame(const NodeList& nodes) {
  if (!requireOpen()) return;
  // Records gathered into blocks: one write per block rather than per record.
  constexpr std::size_t kBlock = 32 * 1024;
  std::string block;
  // The block is below kBlock before each append and the longest record is 3 + 20 = 23 bytes, so
  // 64 spare bytes are enough to avoid a reallocation.
  block.reserve(kBlock + 64);
  for (const auto& node : nodes) {
    if (!node) continue;
    block += encodeNode(*node);
    if (block.size() >= kBlock) {
      std::fwrite(block.data(), 1, block.size(), file_.get());
      block.clear();
    }
  }
  if (!block.empty()) std::fwrite(block.data(), 1, block.size(), file_.get());
}

void TrackFileOperation::writeToFile(const void* bytes, std::size_t length) {
  if (!requireOpen()) return;
  if (length > 0) std::fwrite(bytes, 1, length, file_.get());
}

void TrackFileOperation::changeFileOffect(long offset, int position) {
  if (!requireOpen()) return;
  const int origin = position == 1 ? SEEK_CUR : position == 2 ? SEEK_END : SEEK_SET;
  std::fseek(file_.get(), offset, origin);
}

TrackFileHead TrackFileOperation::getHeadFromFile() {
  TrackFileHead head;
  if (!requireOpen()) return head;
  std::array<std::uint8_t, TrackFileHead::kSize> bytes{};
  (void)std::fread(bytes.data(), 1, bytes.size(), file_.get());
  std::memcpy(head.file_tag.data(), bytes.data(), head.file_tag.size());
  head.file_ver = getU32(&bytes[16]);
  head.cb = getU32(&bytes[20]);
  head.creat_time = getU32(&bytes[24]);
  const std::uint32_t seconds = static_cast<std::uint32_t>(bytes[28]) | (static_cast<std::uint32_t>(bytes[29]) << 8) |
                                (static_cast<std::uint32_t>(bytes[30]) << 16) |
                                (static_cast<std::uint32_t>(bytes[31]) << 24);
  head.rec_time = std::bit_cast<float>(seconds);
  head.width = getU16(&bytes[32]);
  head.height = getU16(&bytes[34]);
  head.bg_col = getU32(&bytes[36]);
  head.track_offset = getU32(&bytes[40]);
  head.track_length = getU32(&bytes[44]);
  return head;
}

// End means that fewer than 3 header bytes were left; Bad means that a header was read but gave no
// node. Each pass that is not End consumes at least those 3 bytes, so getFrameFromFile's loop
// comes to an end.
TrackFileOperation::Record TrackFileOperation::readRecord(bool skipBad) {
  std::array<std::uint8_t, 3> head{};
  if (readBytes(head.data(), head.size()) < head.size()) return {};
  const std::uint8_t type = head[0];
  const std::size_t length = getU16(&head[1]);
  // The whole payload is read so that the next record starts after it; only
  // the type's fixed size is kept, the rest of the buffer stays zero. Bytes
  // beyond it go to the scratch buffer, which keeps its size for the next one.
  std::array<std::uint8_t, kPhotoPayload> payload{};
  auto readPayload = [&](std::size_t fixed) {
    // These types need a payload, so a zero length is refused. A short one is accepted: a point of
    // length 6 reads y as 0. With length 10, 8 bytes are kept and 2 go to overflow_.
    if (length == 0) return false;
    const std::size_t kept = std::min(length, fixed);
    if (readBytes(payload.data(), kept) != kept) return false;
    if (length == kept) return true;
    if (overflow_.size() < length - kept) overflow_.resize(length - kept);
    return readBytes(overflow_.data(), length - kept) == length - kept;
  };
  switch (type) {
    case kTypePoint:
      if (!readPayload(kPointPayload)) {
        rt::Log::warn("read MouseNodeInfo error");
        return {Record::Kind::Bad, nullptr};
      }
      return {Record::Kind::Node, decodePoint(payload.data())};
    case kTypePhoto:
      if (!readPayload(kPhotoPayload)) {
        rt::Log::warn("read PhotoNodeInfo error");
        return {Record::Kind::Bad, nullptr};
      }
      return {Record::Kind::Node, decodePhoto(payload.data())};
    case kTypeTime: {
      if (!readPayload(kTimePayload)) return {Record::Kind::Bad, nullptr};
      auto node = std::make_shared<SVTimeStampNode>();
      node->setTimestamp(static_cast<std::int64_t>(getU32(payload.data())));
      return {Record::Kind::Node, node};
    }
    case kTypeClear:
      if (length == 0) return {Record::Kind::Node, std::make_shared<SVClsNode>()};
      break;
    default:
      break;
  }
  if (skipBad) {
    if (type != kTypeClear) rt::Log::warn("unknow type");
    std::fseek(file_.get(), static_cast<long>(length), SEEK_CUR);
  }
  return {Record::Kind::Bad, nullptr};
}

std::size_t TrackFileOperation::readBytes(void* into, std::size_t count) {
  // One thread at a time uses the object: stdio's per-call lock is not needed.
  return fread_unlocked(into, 1, count, file_.get());
}

std::shared_ptr<SVBaseNode> TrackFileOperation::getSvNodeFromFile() {
  if (!requireOpen()) return nullptr;
  // Bad and End both come out as nullptr. After an unknown type the position is at its payload,
  // and reading on would take those bytes for a record header, so the caller has to stop.
  return readRecord(/*skipBad=*/false).node;
}

TrackFileOperation::NodeList TrackFileOperation::getFrameFromFile() {
  NodeList nodes;
  if (!requireOpen()) return nodes;
  for (Record record = readRecord(true); record.kind != Record::Kind::End; record = readRecord(true)) {
    if (record.node) nodes.push_back(std::move(record.node));
  }
  return nodes;
}

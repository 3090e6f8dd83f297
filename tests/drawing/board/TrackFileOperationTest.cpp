/*
 * Checks the byte format of drawing tracks from both sides: headers and nodes are encoded and
 * compared byte for byte, and files built from good or damaged bytes are read back and compared as
 * text. Record bytes are spelled as hex, which `unhex` turns into file content and `hex` produces
 * from results. A reader takes the header first, then goes on either node by node with
 * getSvNodeFromFile, which stops at the first record it cannot read, or in one go with
 * getFrameFromFile, which skips such records.
 */
#include "drawing/board/TrackFileOperation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drawing/board/SVBlankNode.h"
#include "drawing/board/SVClsNode.h"
#include "drawing/board/SVEraseNode.h"
#include "drawing/board/SVPhotoNode.h"
#include "drawing/board/SVTimeStampNode.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/time/TimeZone.h"
#include "tests/support/TestHome.h"

namespace {

// Bytes are taken as unsigned char because a negative char would shift to a negative index into
// `digits`. The space goes before each byte but the first, so "\x02\x83" gives "02 83" with
// nothing trailing, and empty input gives "".
std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Steps by three characters: two digits and the space after them, so "02 00 00" is read at 0, 3
// and 6. Testing i + 1 lets the last pair go without a space and makes "" yield no bytes. A pair
// that does not start as a number makes std::stoi throw.
std::string unhex(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 3) out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
  return out;
}

// Returns the node it was given so that a table row can build one in a single expression. Taking
// the base pointer lets the same helper fill an SVEraseNode, which keeps its own style.
std::shared_ptr<SVDrawNode> pen(std::shared_ptr<SVDrawNode> node, int color, float width, float x, float y) {
  node->setColor(static_cast<std::uint8_t>(color));
  node->setWidth(width);
  node->setLocation({x, y});
  return node;
}

class TrackFileOperationTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name = "Track.svdt") const {
    return (testing_support::currentTestHome() / name).string();
  }
  // A file of a written header followed by `records`.
  std::string fileWith(const std::string& records) const {
    // Each call writes to the same default path, so a path returned earlier then leads to the
    // newer content. The check below is an EXPECT because gtest's ASSERT macros cannot be used in
    // a function that returns a value.
    TrackHeadValues values;
    values.boardWidth = 640;
    values.boardHeight = 1008;
    const std::string p = path();
    EXPECT_TRUE(rt::Files::writeAtomically(p, TrackFileOperation::encodeHead(values) + records).ok());
    return p;
  }
  // The class name and log line of every node getSvNodeFromFile gives.
  static std::vector<std::string> readAll(TrackFileOperation& reader) {
    // A null node ends the loop both at the end of the file and at an unreadable record, so the
    // list alone cannot tell the two apart. The header must have been read before, or its bytes
    // would be taken for records.
    std::vector<std::string> out;
    while (auto node = reader.getSvNodeFromFile()) out.push_back(describe(*node));
    return out;
  }
  static std::string describe(const SVBaseNode& node) {
    // Order matters here: eraser and blank nodes are SVDrawNodes too, so testing for the pen first
    // would name them "pen". Whatever matches no cast is called "time".
    std::string kind = dynamic_cast<const SVEraseNode*>(&node)   ? "erase"
                       : dynamic_cast<const SVBlankNode*>(&node) ? "blank"
                       : dynamic_cast<const SVDrawNode*>(&node)  ? "pen"
                       : dynamic_cast<const SVClsNode*>(&node)   ? "clear"
                       : dynamic_cast<const SVPhotoNode*>(&node) ? "photo"
                                                                 : "time";
    std::string extra;
    // A photo read from a file shows 0 as the number in its log line, since the record carries the
    // checksum as text. The name is appended so that a wrong one fails the comparison.
    if (const auto* photo = dynamic_cast<const SVPhotoNode*>(&node)) extra = " " + photo->crc32_filename();
    return kind + node.toString() + extra;
  }
};

TEST_F(TrackFileOperationTest, RecordsHaveTheBytesOfTheWireFormat) {
  // The photo payload is 20 bytes (0x14): x and y in two bytes each, a 12-byte name padded with
  // zeros, then width and height in two bytes each. 0x352441C2 is stored as the characters
  // "352441C2", and 640 as 02 80.
  SVPhotoNode photo;
  photo.setNWidth(640);
  photo.setNHeight(480);
  photo.setCrc32(0x352441C2);
  SVPhotoNode offBoard;
  // Photo fields are clamped to 16 bits like pen positions: -20 becomes 0, while 70000 and 1 << 20
  // become FF FF. With no checksum set, the name is the single character "0", byte 30.
  offBoard.setStartX(-20);
  offBoard.setStartY(70000);
  offBoard.setNWidth(0);
  offBoard.setNHeight(1 << 20);
  SVTimeStampNode time;
  time.setTimestamp(240);
  SVTimeStampNode late;
  late.setTimestamp(0x1FFFFFFF0LL);  // kept to its low 32 bits
  const struct {
    std::shared_ptr<SVBaseNode> node;
    // A record is a type byte, a two-byte big-endian length and the payload. The first payload
    // byte of a point packs button-down in bit 0, colour in bits 1-2, width in bits 3-4 and kind
    // in bits 5-7: colour 2 and width 1 give 1 + 4 + 8 = 0D, and the eraser with colour 1 gives 1
    // + 2 + 128 = 83.
    const char* bytes;
  } cases[] = {
      {pen(std::make_shared<SVDrawNode>(), 2, 1, 300.6F, 45.2F), "00 00 08 0D 00 00 00 01 2C 00 2D"},
      {pen(std::make_shared<SVEraseNode>(), 1, 0, 300.6F, 45.2F), "00 00 08 83 00 00 00 01 2C 00 2D"},
      {std::make_shared<SVBlankNode>(), "00 00 08 0A 00 00 00 00 00 00 00"},
      {pen(std::make_shared<SVDrawNode>(), 5, 3, 10, 10), "00 00 08 1B 00 00 00 00 0A 00 0A"},
      // Off the board: clamped to its edge, not wrapped to 65533 or 4.
      {pen(std::make_shared<SVDrawNode>(), 1, 1, -3.5F, 0), "00 00 08 0B 00 00 00 00 00 00 00"},
      {pen(std::make_shared<SVDrawNode>(), 1, 1, 70000.0F, 65536.0F), "00 00 08 0B 00 00 00 FF FF FF FF"},
      {std::make_shared<SVClsNode>(), "02 00 00"},
      {std::make_shared<SVTimeStampNode>(time), "04 00 04 00 00 00 F0"},
      {std::make_shared<SVTimeStampNode>(late), "04 00 04 FF FF FF F0"},
      {std::make_shared<SVPhotoNode>(photo),
       "03 00 14 00 00 00 00 33 35 32 34 34 31 43 32 00 00 00 00 02 80 01 E0"},
      {std::make_shared<SVPhotoNode>(offBoard), "03 00 14 00 00 FF FF 30 00 00 00 00 00 00 00 00 00 00 00 00 00 FF FF"},
      {std::make_shared<SVBaseNode>(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(hex(TrackFileOperation::encodeNode(*c.node)), c.bytes) << c.node->toString();
}

TEST_F(TrackFileOperationTest, HeaderHasItsFixedLayout) {
  // The header stores the date as seconds since the epoch, so the zone used to parse the text must
  // be fixed or the expected bytes would depend on the machine.
  rt::TimeZone::setDefault(rt::TimeZone::utc());
  TrackHeadValues values{"2014-03-05 10:20:30", 12500, 640, 1008};
  const std::string head = TrackFileOperation::encodeHead(values);
  ASSERT_EQ(head.size(), 304U);
  // The explicit length 16 keeps the zero padding, which a plain C string would lose at its first
  // NUL. The last four bytes, 00 00 01 30, are the header's own size, 304.
  EXPECT_EQ(hex(head.substr(0, 24)), hex(std::string("VELLUMTRACE\0\0\0\0\0", 16)) + " 01 00 00 01 00 00 01 30");
  EXPECT_EQ(hex(head.substr(24, 4)), "00 15 45 5E");  // 1394014830 s / 1000
  EXPECT_EQ(hex(head.substr(28, 4)), "00 00 48 41");  // 12.5 as a little-endian float
  // Unlike the float before them, these fields are big-endian: width 640, height 1008, the
  // background colour 00FFFFFF, and the offset of the first record, 304 again.
  EXPECT_EQ(hex(head.substr(32, 16)), "02 80 03 F0 00 FF FF FF 00 00 01 30 00 00 00 00");
  EXPECT_EQ(head.substr(48), std::string(256, '\0'));
}

TEST_F(TrackFileOperationTest, WrittenTrackReadsBackNodeForNode) {
  TrackFileOperation writer;
  writer.openFile(path(), false);
  ASSERT_TRUE(writer.isOpen());
  writer.writeHeadToFile({"2014-03-05 10:20:30", 1500, 640, 912});
  SVPhotoNode photo;
  photo.setStartX(4);
  photo.setStartY(5);
  photo.setNWidth(6);
  photo.setNHeight(7);
  photo.setCrc32(0xABCD);
  SVTimeStampNode time;
  // A reader that took the four bytes as signed would give back a negative time.
  time.setTimestamp(3000000000LL);  // above the largest signed 32-bit value
  writer.writeFrame({pen(std::make_shared<SVDrawNode>(), 6, 3.7F, 12.9F, 600.2F), std::make_shared<SVBlankNode>(),
                     pen(std::make_shared<SVEraseNode>(), 1, 2, 7, 8), std::make_shared<SVClsNode>(),
                     std::make_shared<SVPhotoNode>(photo), std::make_shared<SVTimeStampNode>(time)});
  writer.closeFile();

  TrackFileOperation reader;
  reader.openFile(path(), true);
  const TrackFileHead head = reader.getHeadFromFile();
  EXPECT_EQ(head.file_ver, TrackFileHead::kVersion1);
  EXPECT_EQ(head.cb, 304U);
  // 1500 ms are stored as seconds; 1.5 has an exact float value, so plain equality is enough.
  EXPECT_EQ(head.rec_time, 1.5F);
  EXPECT_EQ(head.width, 640);
  EXPECT_EQ(head.height, 912);
  EXPECT_EQ(head.bg_col, 0x00FFFFFFU);
  EXPECT_EQ(head.track_offset, 304U);
  // Colour 6 keeps two bits (2), width 3.7 its index 3, the position whole pixels.
  EXPECT_EQ(readAll(reader), (std::vector<std::string>{"pen(1,2,3,1,12,600)", "blank(0,1,1,1,0,0)",
                                                       "erase(1,1,2,0,7,8)", "clear<n n=\"C\" v=\"\"     />",
                                                       "photo<n n=\"P\" v=\"(4,5,0,6,7)\" /> ABCD",
                                                       "time<n n=\"T\" v=\"3000000000\" />"}));
}

TEST_F(TrackFileOperationTest, AnEmptyRecordingIsTheHeaderAlone) {
  TrackFileOperation writer;
  writer.openFile(path(), false);
  writer.writeHeadToFile({});
  writer.writeFrame({});
  writer.closeFile();
  // A failed size query counts as 0 and so fails the comparison too.
  EXPECT_EQ(rt::Files::fileSize(path()).valueOr(0), 304U);
  TrackFileOperation reader;
  reader.openFile(path(), true);
  (void)reader.getHeadFromFile();
  EXPECT_EQ(reader.getSvNodeFromFile(), nullptr);
}

// Records as they may arrive from a peer: each row the bytes after the header,
// what getSvNodeFromFile yields before it stops and what getFrameFromFile
// yields, passing over what it cannot read.
TEST_F(TrackFileOperationTest, MalformedRecordsEndTheReadingWithoutReadingPastThem) {
  const struct {
    const char* name;
    const char* records;
    // The two lists differ where a bad record is followed by a good one. In "00 00 00 02 00 00"
    // the point of length 0 ends `nodes` at once, while `frame` steps over its three bytes and
    // finds the clear record.
    std::vector<std::string> nodes;
    // Skipping relies on the stated length: after 07 00 02 the bytes AA BB are passed over and 02
    // 00 00 is read as a clear. A length reaching beyond the file, such as FF FF with one byte
    // left, ends this reading as well.
    std::vector<std::string> frame;
  } cases[] = {
      {"nothing after the header", "", {}, {}},
      {"a head cut short", "02 00", {}, {}},
      {"a point payload cut short", "00 00 08 0D 00 00", {}, {}},
      {"a point record of length 0", "00 00 00 02 00 00", {}, {"clear<n n=\"C\" v=\"\"     />"}},
      {"a clear record with a payload", "02 00 01 55 02 00 00", {}, {"clear<n n=\"C\" v=\"\"     />"}},
      {"an unknown type", "04 00 04 00 00 00 F0 07 00 02 AA BB 02 00 00",
       {"time<n n=\"T\" v=\"240\" />"},
       {"time<n n=\"T\" v=\"240\" />", "clear<n n=\"C\" v=\"\"     />"}},
      {"an unknown type whose length runs past the end", "09 FF FF 01", {}, {}},
      {"a point payload longer than its 8 bytes is skipped past",
       "00 00 0C 0D 00 00 00 01 2C 00 2D EE EE EE EE 02 00 00",
       {"pen(1,2,1,1,300,45)", "clear<n n=\"C\" v=\"\"     />"},
       {"pen(1,2,1,1,300,45)", "clear<n n=\"C\" v=\"\"     />"}},
      {"a short point payload leaves the rest zero", "00 00 01 0D", {"pen(1,2,1,1,0,0)"}, {"pen(1,2,1,1,0,0)"}},
      {"pen-up whatever bits 5 to 7 hold", "00 00 08 E0 00 00 00 00 01 00 02", {"blank(0,0,0,1,1,2)"},
       {"blank(0,0,0,1,1,2)"}},
      {"bit 0 with kind 4 is an eraser, other kinds a pen", "00 00 08 81 00 00 00 00 00 00 00 00 00 08 A1 00 00 00 00 00 00 00",
       {"erase(1,0,0,0,0,0)", "pen(1,0,0,1,0,0)"},
       {"erase(1,0,0,0,0,0)", "pen(1,0,0,1,0,0)"}},
      {"a photo name filling all 12 bytes", "03 00 14 00 01 00 02 41 42 43 44 45 46 41 42 43 44 45 46 00 03 00 04",
       {"photo<n n=\"P\" v=\"(1,2,0,3,4)\" /> ABCDEFABCDEF"},
       {"photo<n n=\"P\" v=\"(1,2,0,3,4)\" /> ABCDEFABCDEF"}},
      {"a photo payload cut short", "03 00 14 00 01 00 02 41", {}, {}},
      {"a time mark above 2^31", "04 00 04 FF FF FF FF", {"time<n n=\"T\" v=\"4294967295\" />"},
       {"time<n n=\"T\" v=\"4294967295\" />"}},
      {"a time record of length 0", "04 00 00 02 00 00", {}, {"clear<n n=\"C\" v=\"\"     />"}},
  };
  for (const auto& c : cases) {
    const std::string file = fileWith(unhex(c.records));
    TrackFileOperation reader;
    reader.openFile(file, true);
    (void)reader.getHeadFromFile();
    EXPECT_EQ(readAll(reader), c.nodes) << c.name;
    // A second reader is needed because the first has already moved through the records.
    TrackFileOperation whole;
    whole.openFile(file, true);
    (void)whole.getHeadFromFile();
    std::vector<std::string> frame;
    for (const auto& node : whole.getFrameFromFile()) frame.push_back(describe(*node));
    EXPECT_EQ(frame, c.frame) << c.name;
  }
}

TEST_F(TrackFileOperationTest, AShortOrMissingFileReadsAsZerosAndNothing) {
  // The content is at most 17 bytes, far short of the 304 a header takes.
  ASSERT_TRUE(rt::Files::createFile(path("short"), "VELLUMTRACE\0\0\0\0\0\x01").ok());
  TrackFileOperation reader;
  reader.openFile(path("short"), true);
  const TrackFileHead head = reader.getHeadFromFile();
  EXPECT_EQ(head.file_ver, 0U);
  EXPECT_EQ(head.width, 0);
  EXPECT_EQ(reader.getSvNodeFromFile(), nullptr);

  TrackFileOperation closed;
  // The folder does not exist, so opening fails and the calls below run on an object without a
  // file.
  closed.openFile(path("missing/Track.svdt"), true);
  EXPECT_FALSE(closed.isOpen());
  EXPECT_EQ(closed.getHeadFromFile().file_ver, 0U);
  EXPECT_EQ(closed.getSvNodeFromFile(), nullptr);
  EXPECT_TRUE(closed.getFrameFromFile().empty());
  closed.writeHeadToFile({});  // logs, writes nothing
  closed.closeFile();
  closed.closeFile();
}

TEST_F(TrackFileOperationTest, OpeningAgainKeepsTheFirstFile) {
  const std::string first = fileWith(unhex("02 00 00"));
  // The other file has a header's length of zeros and then a time mark, so had the second openFile
  // taken effect, the list would show "time" instead of "clear".
  ASSERT_TRUE(rt::Files::createFile(path("other"), std::string(304, '\0') + unhex("04 00 04 00 00 00 01")).ok());
  TrackFileOperation reader;
  reader.openFile(first, true);
  reader.openFile(path("other"), true);
  (void)reader.getHeadFromFile();
  EXPECT_EQ(readAll(reader), (std::vector<std::string>{"clear<n n=\"C\" v=\"\"     />"}));
}

TEST_F(TrackFileOperationTest, TheHeaderCanBeRewrittenInPlace) {
  TrackFileOperation writer;
  writer.openFile(path(), false);
  writer.writeHeadToFile({"", 1000, 10, 10});
  writer.writeANodeToFile(SVClsNode());
  // Offset 0 puts the new header over the old one; both have the same size, so the clear record
  // behind it stays intact.
  writer.writeHeadToFile({"", 2000, 20, 30}, 0);
  // Moves to the end of the file before appending. Without it the raw clear record would land
  // right behind the header, over the identical first one, and the reader would find one node
  // instead of two.
  writer.changeFileOffect(0, 2);
  const char raw[] = {2, 0, 0};
  writer.writeToFile(raw, sizeof raw);
  writer.closeFile();
  TrackFileOperation reader;
  reader.openFile(path(), true);
  const TrackFileHead head = reader.getHeadFromFile();
  EXPECT_EQ(head.rec_time, 2.0F);
  EXPECT_EQ(head.width, 20);
  EXPECT_EQ(head.height, 30);
  EXPECT_EQ(reader.getFrameFromFile().size(), 2U);
}

}  // namespace

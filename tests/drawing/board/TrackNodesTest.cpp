/*
 * Checks the track's value types without a track file: what the node kinds hold when created, how
 * they print themselves, how PointInformation turns stored indices into line widths and colours,
 * and how Crc32Util computes a file's checksum and spells it as a name. The tests are independent
 * of one another; only the checksum test touches the disk, in the test home.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "drawing/board/Crc32Util.h"
#include "drawing/board/PointInformation.h"
#include "drawing/board/SVBlankNode.h"
#include "drawing/board/SVClsNode.h"
#include "drawing/board/SVEraseNode.h"
#include "drawing/board/SVPhotoNode.h"
#include "drawing/board/SVTimeStampNode.h"
#include "platform/runtime/storage/Files.h"
#include "tests/support/TestHome.h"

namespace {

TEST(TrackNodesTest, EachKindStartsWithItsCreationValues) {
  const struct {
    // The base pointer lets one loop read the shared getters of all three kinds; only button state
    // and style set them apart.
    std::shared_ptr<SVDrawNode> node;
    int btnDown;
    int style;
  } cases[] = {{std::make_shared<SVDrawNode>(), 1, 1},
               {std::make_shared<SVBlankNode>(), 0, 1},
               {std::make_shared<SVEraseNode>(), 1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.node->btnDown(), c.btnDown);
    EXPECT_EQ(c.node->style(), c.style);
    EXPECT_EQ(c.node->color(), 1);
    EXPECT_EQ(c.node->width(), 1.0F);
    EXPECT_EQ(c.node->location().x, 0.0F);
    EXPECT_EQ(c.node->location().y, 0.0F);
  }
}

TEST(TrackNodesTest, ToStringGivesTheLogLineOfEachKind) {
  SVDrawNode pen;
  pen.setColor(1);
  pen.setWidth(2);
  pen.setLocation({12.7F, 3.2F});
  // The fields are button, colour, width, style, x and y. Positions lose their fraction towards
  // zero, so 12.7 prints as 12 and the eraser's -3.9 below as -3, not -4.
  EXPECT_EQ(pen.toString(), "(1,1,2,1,12,3)");
  SVEraseNode eraser;
  eraser.setLocation({-3.9F, 7.0F});
  EXPECT_EQ(eraser.toString(), "(1,1,1,0,-3,7)");
  EXPECT_EQ(SVClsNode().toString(), "<n n=\"C\" v=\"\"     />");
  SVTimeStampNode time;
  // 2^32 needs more than 32 bits, so a narrower field or format would print 0.
  time.setTimestamp(4294967296LL);
  EXPECT_EQ(time.toString(), "<n n=\"T\" v=\"4294967296\" />");
  SVPhotoNode photo;
  photo.setStartX(10);
  photo.setStartY(20);
  photo.setCrc32(0x352441C2);
  photo.setNWidth(640);
  photo.setNHeight(480);
  // The checksum prints in decimal here: 0x352441C2 is 891568578.
  EXPECT_EQ(photo.toString(), "<n n=\"P\" v=\"(10,20,891568578,640,480)\" />");
  EXPECT_EQ(SVBaseNode().toString(), "");
}

TEST(TrackNodesTest, StrokeRecordMapsWidthAndColourIndices) {
  const struct {
    int index;
    float width;
  } widths[] = {{0, 2.0F}, {1, 5.0F}, {2, 8.0F}, {3, 10.0F}, {4, 2.0F}, {-1, 2.0F}};
  // Indices outside 0 to 3 fall back to the width of index 0.
  for (const auto& c : widths) {
    PointInformation record;
    record.setSvPointWidth(c.index);
    EXPECT_EQ(record.poinWidth(), c.width) << c.index;
  }
  const struct {
    int index;
    double r, g, b, a;
  } colours[] = {{0, 0, 0, 0, 1},   {1, 1, 0, 0, 1},     {2, 0, 0, 1, 1}, {3, 1, 1, 1, 1}, {4, 0, 1, 0, 1},
                 {5, 1, 0.5, 0, 1}, {6, 0.5, 0, 0.5, 1}, {7, 1, 1, 0, 1}, {8, 0, 0, 0, 0}, {-1, 0, 0, 0, 0}};
  // Indices outside 0 to 7 give a fully transparent colour, unlike widths, which fall back to a
  // visible value.
  for (const auto& c : colours) {
    PointInformation record;
    record.setSvColor(c.index);
    const auto& colour = record.pointColor();
    EXPECT_DOUBLE_EQ(colour.r(), c.r) << c.index;
    EXPECT_DOUBLE_EQ(colour.g(), c.g) << c.index;
    EXPECT_DOUBLE_EQ(colour.b(), c.b) << c.index;
    EXPECT_DOUBLE_EQ(colour.a(), c.a) << c.index;
  }
  PointInformation fresh;
  EXPECT_EQ(fresh.poinWidth(), 2.0F);
  EXPECT_EQ(fresh.drawType(), 1);
  EXPECT_DOUBLE_EQ(fresh.pointColor().r(), 1);
}

TEST(TrackNodesTest, Crc32OfFilesAndTheirNames) {
  const auto home = testing_support::currentTestHome();
  auto write = [&](const std::string& name, const std::string& bytes) {
    const auto path = (home / name).string();
    EXPECT_TRUE(rt::Files::createFile(path, bytes).ok());
    return path;
  };
  EXPECT_EQ(Crc32Util::encodeCrc32(write("abc", "abc")), 0x352441C2U);
  EXPECT_EQ(Crc32Util::encodeCrc32(write("empty", "")), 0U);
  // A missing file gives 0 just as an empty one does, so callers cannot tell them apart by the
  // result.
  EXPECT_EQ(Crc32Util::encodeCrc32((home / "missing").string()), 0U);
  // Files read in 1024-byte blocks: one block, one more byte, many blocks.
  for (std::size_t size : {std::size_t{1024}, std::size_t{1025}, std::size_t{5000}}) {
    std::string bytes(size, '\0');
    // Varying bytes make a block that is dropped or read short change the checksum. 5000 bytes are
    // four full blocks and a rest of 904.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    // zlib computes the reference over the whole buffer at once, so any slip between blocks shows
    // up as a difference.
    const auto expected = crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(size));
    EXPECT_EQ(Crc32Util::encodeCrc32(write("block" + std::to_string(size), bytes)), expected) << size;
  }
  EXPECT_EQ(Crc32Util::crc32ToName(0x352441C2), "352441C2");
  // Names are upper-case hex without leading zeros, so their length varies from one to eight
  // characters.
  EXPECT_EQ(Crc32Util::crc32ToName(0x0000ABCD), "ABCD");
  EXPECT_EQ(Crc32Util::crc32ToName(0), "0");
  EXPECT_EQ(Crc32Util::crc32ToName(0xFFFFFFFF), "FFFFFFFF");
}

}  // namespace

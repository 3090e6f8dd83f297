#include "platform/audio/Mp3Stream.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/audio/Mp3Fixture.h"

namespace {

using audio::Mp3Stream;

std::unique_ptr<Mp3Stream> openStream(std::string bytes) {
  auto made = Mp3Stream::open(std::make_shared<const std::string>(std::move(bytes)));
  EXPECT_TRUE(made.ok()) << made.status().toString();
  return made.ok() ? std::move(*made) : nullptr;
}

// Every frame to the end, read in pieces of `piece` frames; checks each read.
std::vector<std::int16_t> readAll(Mp3Stream& stream, std::size_t piece) {
  std::vector<std::int16_t> all;
  std::vector<std::int16_t> buffer(piece * static_cast<std::size_t>(stream.channels()));
  for (;;) {
    auto got = stream.read(buffer.data(), piece);
    EXPECT_TRUE(got.ok()) << got.status().toString();
    if (!got.ok() || *got == 0) break;
    EXPECT_LE(*got * sizeof(std::int16_t), Mp3Stream::kChunkBytes);
    all.insert(all.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(*got));
  }
  return all;
}

// A long file is read a chunk at a time: no read gives more than a chunk
// however much is asked for, the frames read add up to the length the scan
// found, and the position follows the reads.
TEST(Mp3StreamTest, ALongFileIsReadInChunksToTheLengthTheScanFound) {
  auto stream = openStream(mp3_fixture::toneMp3(180.0));
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->sampleRate(), 16000);
  EXPECT_EQ(stream->channels(), 1);
  EXPECT_NEAR(stream->duration(), 180.0, 0.15);
  const auto all = readAll(*stream, 1 << 20);
  EXPECT_EQ(static_cast<std::int64_t>(all.size()), stream->frameCount());
  EXPECT_EQ(stream->position(), stream->frameCount());
}

TEST(Mp3StreamTest, SeekingGivesTheSamplesOfThatFrame) {
  const std::string bytes = mp3_fixture::toneMp3(5.0);
  auto whole = openStream(bytes);
  ASSERT_TRUE(whole);
  const auto all = readAll(*whole, 4096);
  auto stream = openStream(bytes);
  ASSERT_TRUE(stream);
  for (const std::int64_t frame : {std::int64_t{40000}, std::int64_t{1}, std::int64_t{0}, std::int64_t{79000}}) {
    ASSERT_TRUE(stream->seek(frame).ok());
    EXPECT_EQ(stream->position(), frame);
    std::vector<std::int16_t> piece(500);
    auto got = stream->read(piece.data(), piece.size());
    ASSERT_TRUE(got.ok());
    ASSERT_EQ(*got, std::min<std::size_t>(500, all.size() - static_cast<std::size_t>(frame)));
    for (std::size_t i = 0; i < *got; ++i)
      ASSERT_EQ(piece[i], all[static_cast<std::size_t>(frame) + i]) << "frame " << frame << " + " << i;
  }
  // Past the end: the end.
  ASSERT_TRUE(stream->seek(stream->frameCount() + 100).ok());
  std::int16_t one[2];
  auto none = stream->read(one, 1);
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(*none, 0U);
}

TEST(Mp3StreamTest, DataThatIsNoMp3OrDamagedMakesNoStreamWithItsOwnText) {
  std::string damaged = mp3_fixture::toneMp3(20.0);
  // Noise over a stretch far longer than the decoder's resync window, with
  // good frames after it: the sound would end there without a word.
  for (std::size_t i = damaged.size() / 3; i < damaged.size() / 3 + 4000; ++i)
    damaged[i] = static_cast<char>(i * 7919 % 251);
  const struct {
    std::string bytes;
    long code;
    const char* text;
  } cases[] = {{"", Mp3Stream::kNoData, "no data"},
               {"RIFF....WAVEfmt ", Mp3Stream::kNoFrame, "no MP3 frame decodes"},
               {std::string(4096, '\0'), Mp3Stream::kNoFrame, "no MP3 frame decodes"},
               {damaged, Mp3Stream::kDamaged, "the MP3 data is damaged at byte 2"}};
  for (const auto& c : cases) {
    auto made = Mp3Stream::open(std::make_shared<const std::string>(c.bytes));
    ASSERT_FALSE(made.ok()) << c.bytes.size();
    EXPECT_EQ(made.status().domain(), Mp3Stream::kErrorDomain);
    EXPECT_EQ(made.status().code(), c.code) << made.status().toString();
    EXPECT_EQ(made.status().message().rfind(c.text, 0), 0U) << made.status().message();
  }
  // A file cut short plays what it holds.
  const std::string whole = mp3_fixture::toneMp3(4.0);
  auto cut = openStream(whole.substr(0, whole.size() / 2 + 17));
  ASSERT_TRUE(cut);
  EXPECT_NEAR(cut->duration(), 2.0, 0.2);
  EXPECT_EQ(static_cast<std::int64_t>(readAll(*cut, 4096).size()), cut->frameCount());
}

}  // namespace

/*
 * Builds small wave files byte by byte, writes them to the temporary folder and opens them with
 * WavFileSource at a wanted rate. One test follows the samples through reading, mixing to mono and
 * running out; the other checks that unsuitable files are refused with a code for the reason.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/WavFileSource.h"
#include "platform/runtime/app/Home.h"

namespace {

// A RIFF/WAVE file as other programs write it, with an extra chunk before the data.
std::string wavBytes(int channels, uint32_t rate, const std::vector<int16_t>& interleaved, uint16_t bits = 16,
                     uint16_t tag = 1) {
  // Low byte first, as RIFF wants it: 22050 is 0x5622 and becomes 22 56 00 00.
  auto put32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto put16 = [](std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v));
    s.push_back(static_cast<char>(v >> 8));
  };
  std::string body = "WAVE";
  body += "fmt ";
  // The size of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
  put32(body, 16);
  put16(body, tag);
  put16(body, static_cast<uint16_t>(channels));
  put32(body, rate);
  put32(body, rate * channels * 2);
  put16(body, static_cast<uint16_t>(channels * 2));
  put16(body, bits);
  body += "LIST";
  // The size says 3 though 4 bytes follow, because RIFF does not count the padding byte. A reader
  // that skips only 3 misses the start of the data chunk.
  put32(body, 3);
  body += std::string("abc") + '\0';  // odd size, padded
  body += "data";
  put32(body, static_cast<uint32_t>(interleaved.size() * 2));
  for (int16_t s : interleaved) put16(body, static_cast<uint16_t>(s));
  std::string file = "RIFF";
  // Counts what comes after this field, including the word WAVE.
  put32(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

std::filesystem::path writeWav(const std::string& name, const std::string& bytes) {
  const auto path = rt::Home::shared().tmp() / name;
  // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
  // caller opens the file.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(WavFileSourceTest, ReadsMonoAndMixesStereoThenGivesSilence) {
  auto mono = media::WavFileSource::open(writeWav("mono.wav", wavBytes(1, 22050, {1, -2, 300, 32767})), 22050);
  ASSERT_TRUE(mono.ok()) << mono.status().toString();
  EXPECT_EQ(mono.value()->frameCount(), 4u);
  // Filled with 99 so that the zeros expected at the end must have been written by read().
  std::vector<int16_t> out(6, 99);
  mono.value()->read(out.data(), 3);
  // Crosses the end of the file: one sample is left, 32767, and two zeros fill the rest.
  mono.value()->read(out.data() + 3, 3);
  EXPECT_EQ(out, (std::vector<int16_t>{1, -2, 300, 32767, 0, 0}));

  auto stereo =
      media::WavFileSource::open(writeWav("stereo.wav", wavBytes(2, 16000, {100, 300, -32768, -32768})), 16000);
  ASSERT_TRUE(stereo.ok()) << stereo.status().toString();
  std::vector<int16_t> mixed(2);
  stereo.value()->read(mixed.data(), 2);
  // Each pair is averaged: (100 + 300) / 2 is 200. Two samples of -32768 add up to -65536, which
  // does not fit 16 bits, so the sum needs a wider type.
  EXPECT_EQ(mixed, (std::vector<int16_t>{200, -32768}));
}

TEST(WavFileSourceTest, RefusesWhatItCannotPlayAsRecorded) {
  struct Case {
    const char* name;
    std::string bytes;
    double rate;
    long code;
  };
  // The last case cuts the file at 44 bytes: 12 of RIFF header, 24 of format chunk and the 8 that
  // open the LIST chunk, so no data chunk is ever reached.
  const std::vector<Case> cases{
      {"other rate", wavBytes(1, 44100, {1, 2}), 22050, 3},
      {"8-bit", wavBytes(1, 22050, {1, 2}, 8), 22050, 2},
      {"float", wavBytes(1, 22050, {1, 2}, 16, 3), 22050, 2},
      {"three channels", wavBytes(3, 22050, {1, 2, 3}), 22050, 2},
      {"not RIFF", "ID3 this is an mp3", 22050, 2},
      {"no data", wavBytes(1, 22050, {}).substr(0, 44), 22050, 2},
  };
  for (const auto& c : cases) {
    auto source = media::WavFileSource::open(writeWav(std::string(c.name) + ".wav", c.bytes), c.rate);
    ASSERT_FALSE(source.ok()) << c.name;
    EXPECT_EQ(source.status().domain(), "WavFileSource") << c.name;
    EXPECT_EQ(source.status().code(), c.code) << c.name;
  }
  // A file that can't be opened has its own code, apart from 2 for an unsuitable format and 3 for
  // another rate.
  EXPECT_EQ(media::WavFileSource::open(rt::Home::shared().tmp() / "missing.wav", 22050).status().code(), 1);
}

}  // namespace

#pragma once

// Track packages as a peer sends them, written with the client's own track
// encoder and a plain zip writer, for the replay tests of the board and of
// the replay view.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/board/SVBaseNode.h"
#include "drawing/board/SVDrawNode.h"
#include "drawing/board/TrackFileHead.h"
#include "drawing/board/TrackFileOperation.h"
#include "platform/runtime/app/Home.h"
#include "tests/drawing/board/ZipFixture.h"
#include "tests/platform/audio/Mp3Fixture.h"

namespace track_fixture {

using Nodes = std::vector<std::shared_ptr<SVBaseNode>>;

inline std::shared_ptr<SVBaseNode> penAt(float x, float y, int color = 1, float width = 0) {
  auto node = std::make_shared<SVDrawNode>();
  node->setColor(static_cast<std::uint8_t>(color));
  node->setWidth(width);
  node->setLocation({x, y});
  return node;
}

// Record bytes written as they are, for what the client's writer never makes.
struct RawRecord : SVBaseNode {
  explicit RawRecord(std::string b) : bytes(std::move(b)) {}
  std::string bytes;
};

inline Nodes pens(int count, float y = 100) {
  Nodes nodes;
  for (int i = 0; i < count; ++i) nodes.push_back(penAt(100 + 10.0F * i, y));
  return nodes;
}

inline Nodes operator+(Nodes a, const Nodes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A track package as a peer sends it: header, records, voice and photos.
struct Package {
  Nodes nodes;
  std::uint16_t width = 640;  // the board's own size in pixels (320 x 456 points at scale 2)
  std::uint16_t height = 912;
  std::int64_t lengthMs = 1500;
  double voiceSeconds = 0;  // 0: no voice
  zip_fixture::Entries extra;
  std::uint32_t version = TrackFileHead::kVersion1;
  std::string top = "track";

  std::string write(const std::string& name) const {
    std::string track = TrackFileOperation::encodeHead({"2014-03-05 10:20:30", lengthMs, static_cast<float>(width),
                                                        static_cast<float>(height)});
    for (int i = 0; i < 4; ++i) track[16 + i] = static_cast<char>((version >> (24 - 8 * i)) & 0xFF);
    for (const auto& node : nodes) {
      const auto* raw = dynamic_cast<const RawRecord*>(node.get());
      track += raw ? raw->bytes : TrackFileOperation::encodeNode(*node);
    }
    zip_fixture::Entries entries{{top + "/Track.svdt", track}};
    if (voiceSeconds > 0) entries.emplace_back(top + "/Track.mp3", mp3_fixture::toneMp3(voiceSeconds));
    entries.insert(entries.end(), extra.begin(), extra.end());
    const std::string path = (rt::Home::shared().documents() / name).string();
    EXPECT_TRUE(zip_fixture::writeZip(path, entries));
    return path;
  }
};

}  // namespace track_fixture

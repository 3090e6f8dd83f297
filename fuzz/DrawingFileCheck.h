#pragma once

// The property the drawing-file fuzzer checks, shared with the test that
// replays its corpus. The first byte picks the reader; the rest is the file.
//   even: a track package (zip) unpacked by ZipReader into a folder of its
//         own; nothing may appear outside that folder, and what appears inside
//         is plain files and folders (no links).
//   odd:  a track file read by TrackFileOperation (header, then every node);
//         the nodes read, written after the same header and read back, write
//         the same records again.
// The files live in a scratch folder of the caller's, emptied after each
// input. Answers false on a broken property.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "drawing/board/TrackFileOperation.h"
#include "drawing/board/ZipReader.h"

namespace drawing_fuzz {

namespace fs = std::filesystem;

inline void writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The node records of a track file after its header, as the writer writes them.
inline std::string nodeRecords(const fs::path& path) {
  TrackFileOperation reader;
  reader.openFile(path.string(), true);
  if (!reader.isOpen()) return {};
  (void)reader.getHeadFromFile();
  std::string records;
  for (const auto& node : reader.getFrameFromFile()) {
    if (node) records += TrackFileOperation::encodeNode(*node);
  }
  return records;
}

inline bool unpackPackage(std::string_view bytes, const fs::path& scratch) {
  const fs::path package = scratch / "in.svpk";
  const fs::path folder = scratch / "out";
  writeFile(package, bytes);
  (void)ZipReader::extractAll(package.string(), folder.string());
  bool contained = true;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(scratch, ec)) {
    if (entry.path() != package && entry.path() != folder) contained = false;
  }
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const auto status = it->symlink_status(ec);
    if (!fs::is_regular_file(status) && !fs::is_directory(status)) contained = false;
  }
  return contained;
}

inline bool readTrack(std::string_view bytes, const fs::path& scratch) {
  const fs::path track = scratch / "Track.svdt";
  writeFile(track, bytes);
  const std::string first = nodeRecords(track);
  // The same header, then the records as written: they read back the same.
  writeFile(track, std::string(bytes.substr(0, TrackFileHead::kSize)) +
                       std::string(TrackFileHead::kSize - std::min<size_t>(bytes.size(), TrackFileHead::kSize), '\0') +
                       first);
  return nodeRecords(track) == first;
}

inline bool readDrawingFile(std::string_view input, const fs::path& scratch) {
  if (input.empty()) return true;
  const bool track = (static_cast<unsigned char>(input[0]) & 1) != 0;
  input.remove_prefix(1);
  const bool held = track ? readTrack(input, scratch) : unpackPackage(input, scratch);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(scratch, ec)) fs::remove_all(entry.path(), ec);
  return held;
}

}  // namespace drawing_fuzz

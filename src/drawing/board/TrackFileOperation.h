#pragma once

// TrackFileOperation: reader and writer of a track file ("Track.svdt"): a
// 304-byte header (TrackFileHead) and then one type-length record per track
// node, back to back up to the end of the file. Multi-byte integers are
// big-endian; the header's rec_time is a little-endian float.
//
// Wraps one open file at a time; releasing the object closes it. Used by one
// thread at a time, no lock. Failures are values: without an open file every
// operation logs "file not open" and does nothing, readers answer nothing (a
// header of zeros). A record that cannot be read ends getSvNodeFromFile's
// reading (nullptr); payloads are read into buffers of their type's fixed size
// and a longer payload is skipped past by its length, never read beyond.
// Coordinates and photo sizes are written clamped to 0..65535.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "drawing/board/SVBaseNode.h"
#include "drawing/board/TrackFileHead.h"
#include "drawing/board/TrackHeadValues.h"

class TrackFileOperation {
 public:
  using NodeList = std::vector<std::shared_ptr<SVBaseNode>>;

  TrackFileOperation() = default;
  ~TrackFileOperation();
  TrackFileOperation(const TrackFileOperation&) = delete;
  TrackFileOperation& operator=(const TrackFileOperation&) = delete;

  // With a file already open, nothing. Otherwise opens `path` for binary
  // reading (isRead) or writing (created or emptied).
  void openFile(const std::string& path, bool isRead);
  void closeFile();
  bool isOpen() const { return file_ != nullptr; }

  // Writes the 304-byte header at the current position.
  void writeHeadToFile(const TrackHeadValues& board);
  // Moves to `offset` from the start, then writes the header.
  void writeHeadToFile(const TrackHeadValues& board, long offset);
  // One record for the node at the current position; other objects are skipped.
  void writeANodeToFile(const SVBaseNode& node);
  void writeFrame(const NodeList& nodes);
  void writeToFile(const void* bytes, std::size_t length);
  // Origin 0 start, 1 current position, 2 end.
  void changeFileOffect(long offset, int position);

  // Up to 304 bytes as a header; the bytes the file lacks read as zero.
  TrackFileHead getHeadFromFile();
  // The next node, or nullptr when the records have ended or one cannot be read.
  std::shared_ptr<SVBaseNode> getSvNodeFromFile();
  // Every remaining node, passing over records that cannot be read.
  NodeList getFrameFromFile();

  // The record bytes of one node (empty for an object that has none).
  static std::string encodeNode(const SVBaseNode& node);
  // The 304 header bytes.
  static std::string encodeHead(const TrackHeadValues& board);

 private:
  // Result of reading one record.
  struct Record {
    enum class Kind { End, Node, Bad } kind = Kind::End;
    std::shared_ptr<SVBaseNode> node;
  };
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  bool requireOpen() const;
  std::size_t readBytes(void* into, std::size_t count);
  // Reads one record; `skipBad` reads past a record of unknown type (for
  // getFrameFromFile), otherwise such a record is left unread.
  Record readRecord(bool skipBad);

  std::unique_ptr<std::FILE, FileCloser> file_;
  std::vector<std::uint8_t> overflow_;  // the part of an over-long payload that is passed over
};

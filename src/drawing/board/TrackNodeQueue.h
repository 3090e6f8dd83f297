#pragma once

// TrackNodeQueue: the nodes of a replayed track, read from its track file in
// batches of kBatchNodes as the replay uses them. The file is closed at the
// first node that does not read (its end, or a damaged record); the queue is
// finished once the nodes read by then are used. Nodes the replay inserts
// (fillers that hold the drawing back) go right after the current one.
// Owned by the DrawingBoard; set up while no replay runs, then used by the
// replay thread alone.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "drawing/board/SVBaseNode.h"
#include "drawing/board/TrackFileHead.h"

class TrackFileOperation;

class TrackNodeQueue {
 public:
  static constexpr std::size_t kBatchNodes = 30;

  TrackNodeQueue();
  ~TrackNodeQueue();

  // Opens the track file afresh and reads its first batch; the file's header,
  // or a default one when the file does not open (then no node follows).
  TrackFileHead open(const std::string& path);
  // The current node, after reading the next batch when the last one is
  // used; null when none is left.
  std::shared_ptr<SVBaseNode> current();
  void advance() { ++redrawStep_; }
  void insertAfterCurrent(const std::vector<std::shared_ptr<SVBaseNode>>& nodes);
  // Every node used and the file read to its end.
  bool finished() const { return redrawStep_ >= arrNode_.size() && endFalg_ == kFileEnded; }

 private:
  static constexpr int kFileEnded = -10;

  void readBatch();
  // The next batch, once the current one is used.
  void readNodeFromFile();

  std::unique_ptr<TrackFileOperation> trackFileOperation_;
  std::vector<std::shared_ptr<SVBaseNode>> arrNode_;
  std::size_t redrawStep_ = 0;
  int endFalg_ = 0;
};

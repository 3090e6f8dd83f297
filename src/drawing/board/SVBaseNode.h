#pragma once

// SVBaseNode: one record of a drawing track (a pen sample, a clear, a photo,
// a time mark). Nodes are plain values owned by the list that holds them (the
// board's node list, or the caller of the track-file reader); a node is used
// by one thread at a time.

#include <string>

class SVBaseNode {
 public:
  virtual ~SVBaseNode() = default;
  // A one-line text of the node for logs; nothing parses it.
  virtual std::string toString() const { return {}; }
};

#pragma once

// SVTimeStampNode: a time mark that keeps a replay in step with its voice.

#include <cstdint>

#include "drawing/board/SVBaseNode.h"

class SVTimeStampNode : public SVBaseNode {
 public:
  // Milliseconds of recording time (pauses left out).
  std::int64_t timestamp() const { return timestamp_; }
  void setTimestamp(std::int64_t timestamp) { timestamp_ = timestamp; }

  std::string toString() const override;

 private:
  std::int64_t timestamp_ = 0;
};

#pragma once

// SVEraseNode: one 20 ms eraser sample while the finger is on the board.

#include "drawing/board/SVDrawNode.h"

class SVEraseNode : public SVDrawNode {
 public:
  SVEraseNode() : SVDrawNode(/*btnDown=*/1, /*style=*/0) {}
};

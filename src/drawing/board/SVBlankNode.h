#pragma once

// SVBlankNode: one 20 ms tick with the finger off the board (ends a stroke).

#include "drawing/board/SVDrawNode.h"

class SVBlankNode : public SVDrawNode {
 public:
  SVBlankNode() : SVDrawNode(/*btnDown=*/0, /*style=*/1) {}
};

#pragma once

// SVClsNode: the board was cleared (all strokes and photos removed).

#include "drawing/board/SVBaseNode.h"

class SVClsNode : public SVBaseNode {
 public:
  std::string toString() const override { return "<n n=\"C\" v=\"\"     />"; }
};

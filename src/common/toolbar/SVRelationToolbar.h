#pragma once

// SVRelationToolbar: an SVDoneToolbar with nothing added, the bar of the
// relation screens. Main thread only.

#include "common/toolbar/SVDoneToolbar.h"

class SVRelationToolbar : public SVDoneToolbar {
 public:
  std::string className() const override { return "SVRelationToolbar"; }
};

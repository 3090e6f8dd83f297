#pragma once

// SVQRToolbar: an SVDoneToolbar whose right-hand button reads "保存" in white
// on a clear background. Main thread only.

#include "common/toolbar/SVDoneToolbar.h"

class SVQRToolbar : public SVDoneToolbar {
 public:
  std::string className() const override { return "SVQRToolbar"; }
  void initWithFrame(const ui::Rect& frame) override;
};

#pragma once

// CommentCellParse: the parse class a comment row measures its runs with:
// the runs come ready-made from the row, so it parses nothing, and every
// style lays out in system font 15 with 5 points between lines and 5 points
// kept free on the right. Stateless and shared; thread-safe.

#include <memory>

#include "common/coretext/SVFZCoreTextParseBase.h"

class CommentCellParse : public SVFZCoreTextParseBase {
 public:
  static const std::shared_ptr<CommentCellParse>& shared() {
    static const auto parse = std::make_shared<CommentCellParse>();
    return parse;
  }
  std::optional<SVFZCoreTextBase::RunArray> parseOfText(const std::shared_ptr<rt::Object>&, const ui::Rect&,
                                                         int) const override {
    return std::nullopt;
  }
  SVFZCoreTextDrawBaseParm baseParmForStyle(int) const override {
    SVFZCoreTextDrawBaseParm base;
    base.baseFont = ui::Font::systemFont(15);
    base.lineSpacing = 5;
    base.edgeInset = {0, 0, 0, 5};
    return base;
  }
};

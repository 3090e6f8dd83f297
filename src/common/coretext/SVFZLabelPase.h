#pragma once

// SVFZLabelPase: the default parse class of the rich-text label. Its styles:
//
//   style  font            colour             used for
//   0      system 14       black
//   1      system 14       white              the photo pager's caption (no shadow)
//   2      system 14       RGB(17,17,17)      the user page
//   3      bold system 14  RGB(60,97,100)     one touch target for the whole text
//   4      bold system 14  black
//   5      system 15       RGB(17,17,17)      post and comment texts
//   6      system 15       black
//   7      system 14       RGB(94,114,153)    topics (plain text black)
//   8      system 14       system blue
//   9      system 13       RGB(69,69,69)      notices
//   other  system 14       black
//
// Links are system blue and underlined in every style; every style but 1 has
// the light shadow RGB(244,244,245) at (-1,-1). Base parameters: no insets,
// line spacing 2 (0 and the style's bold font in style 3). A friend-zone post
// (SVFZContentModel) is parsed by its `account` text; anything else that is no
// string gives no runs.

#include <memory>

#include "common/coretext/SVFZCoreTextParseBase.h"
#include "platform/ui/style/Color.h"

class SVFZLabelPase : public SVFZCoreTextParseBase {
 public:
  static const std::shared_ptr<SVFZCoreTextParseBase>& shared();

  static ui::Font fontForStyle(int style);
  static ui::Color fontColorForStyle(int style);

  std::optional<SVFZCoreTextBase::RunArray> parseOfText(const std::shared_ptr<rt::Object>& text, const ui::Rect& rect,
                                                         int style) const override;
  SVFZCoreTextDrawBaseParm baseParmForStyle(int style) const override;
};

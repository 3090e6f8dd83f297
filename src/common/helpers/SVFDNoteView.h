#pragma once

// SVFDNoteView: a small transient note: a dark rounded box (corner radius 3)
// with the message in a label (tag 100), as wide as the text (between 50 and
// 120 points) plus 20, 30 points high. It stays one second on rt::Clock, then
// fades out over 0.3 s and removes itself.
//
// The note is owned by the view it is shown in. Main thread only. With
// neither a view nor a key window there is nowhere to show it: nothing is
// shown and nullptr comes back.

#include <memory>
#include <string>

#include "platform/ui/views/View.h"

class SVFDNoteView : public ui::View {
 public:
  static constexpr long kMessageTag = 100;
  static constexpr double kHeight = 30;
  static constexpr double kStaySeconds = 1.0;
  static constexpr double kFadeSeconds = 0.3;

  std::string className() const override { return "SVFDNoteView"; }
  void initWithFrame(const ui::Rect& frame) override;

  // Shows the note centred at `point` in `view` (nullptr: the key window).
  static std::shared_ptr<SVFDNoteView> showMsgInView(const std::shared_ptr<ui::View>& view, const std::string& msg,
                                                     ui::Point point);
  // The same at (width / 2, height * 3 / 4) of the view, or of the main screen.
  static std::shared_ptr<SVFDNoteView> showMsgInView(const std::shared_ptr<ui::View>& view, const std::string& msg);
};

#pragma once

// SVFaceView: the emoticon grid: the 60 emoticons of the table on pages of 25
// (four rows of 7, 7, 7 and 4), with a delete and a send button at the
// bottom right of every page. Its frame is always (0, 0, 3 × screen width,
// 190). A tap that is not on a button picks the emoticon under it on the
// page last recorded in `page` and reports its code; the buttons report
// their taps. Hits, buttons and pages are laid out on a 320-point page (the
// drawing pitch follows the screen width; on a 320-point screen the two agree).
//
// Made with make<SVFaceView>(frame); main thread only. The delegate is held
// weakly and told only what it overrides.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/views/View.h"

namespace ui {
class Button;
}

class SVFaceViewDelegate {
 public:
  virtual ~SVFaceViewDelegate() = default;
  virtual void intputFaceCode(const std::string& /*code*/) {}
  virtual void clickTheDeleteButton() {}
  virtual void clickTheSendButton() {}
};

class SVFaceView : public ui::View {
 public:
  static constexpr std::size_t kPerPage = 25;
  static constexpr double kPageStride = 320;
  static constexpr double kHeight = 190;
  static constexpr double kFaceSide = 30;
  static constexpr double kHitCell = 45;
  static constexpr int kColumns = 7;

  std::string className() const override { return "SVFaceView"; }
  void initWithFrame(const ui::Rect& frame) override;
  void setFrame(const ui::Rect& frame) override;
  void drawContent(ui::GraphicsContext& context) const override;
  void touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;

  int page() const { return page_; }
  void setPage(int page) { page_ = page; }
  const std::vector<std::shared_ptr<ui::Button>>& sendButtonArr() const { return sendButtonArr_; }
  std::shared_ptr<SVFaceViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SVFaceViewDelegate> delegate) { delegate_ = std::move(delegate); }

  static int numberOfPages();
  // The table index a tap at `point` (grid space) picks on `page`; nothing past the table.
  static std::optional<std::size_t> indexAtPoint(ui::Point point, int page);
  // Where entry `index` is drawn, for a screen `screenWidth` wide.
  static ui::Rect faceRect(std::size_t index, double screenWidth);

 private:
  int page_ = 0;
  std::vector<std::shared_ptr<ui::Button>> sendButtonArr_;
  std::weak_ptr<SVFaceViewDelegate> delegate_;
};

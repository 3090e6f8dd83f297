/*
 * Draws an emoticon table as one wide sheet of pages and turns taps on it back into codes.
 * drawContent places the images with faceRect, and touchesEnded finds the tapped one with
 * indexAtPoint; the two compute the same layout in opposite directions, so a change to one has to
 * be matched in the other. The sheet does not scroll itself: its owner has to report the page on
 * show through setPage.
 */
#include "common/emotion/SVFaceView.h"

#include <cmath>

#include "common/emotion/EmoticonTable.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace {

double faceScreenWidth() { return ui::Screen::mainScreen().bounds().size.width; }

// Truncation towards zero, 0 for a negative value.
long faceTruncate(double value) { return value < 0 ? 0 : static_cast<long>(value); }

}  // namespace

// 60 / 25 gives 2 full pages, and 1 is added for the remaining 10.
int SVFaceView::numberOfPages() { return static_cast<int>(EmoticonTable::kCount / kPerPage + 1); }

void SVFaceView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  setFrame(frame);
  setBackgroundColor(ui::Color::rgb255(212, 213, 217));
  setOpaque(true);
  const std::weak_ptr<SVFaceView> weak = std::static_pointer_cast<SVFaceView>(shared_from_this());
  for (int p = 0; p < numberOfPages(); ++p) {
    // 185 is where the fifth hit column starts (5 + 4 × 45), so the last row of a page has room
    // for 4 emoticons.
    auto remove = ui::Button::create({185 + kPageStride * p, 144, 50, 42});
    remove->setImage(ui::Image::named("chat_close_normal.png"), ui::ControlStateNormal);
    remove->setImage(ui::Image::named("chat_close_push.png"), ui::ControlStateHighlighted);
    remove->addTarget(this, [weak](ui::Control&) {
      auto self = weak.lock();
      if (auto delegate = self ? self->delegate() : nullptr) delegate->clickTheDeleteButton();
    }, ui::ControlEventTouchUpInside);
    addSubview(remove);

    auto send = ui::Button::create({235 + kPageStride * p, 144, 85, 42});
    send->setBackgroundImage(ui::Image::named("chat_sell_normal.png"), ui::ControlStateNormal);
    send->setBackgroundImage(ui::Image::named("chat_sell_push.png"), ui::ControlStateHighlighted);
    send->setTitle("发送", ui::ControlStateNormal);
    send->titleLabel()->setFont(ui::Font::systemFont(13));
    send->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    send->addTarget(this, [weak](ui::Control&) {
      auto self = weak.lock();
      if (auto delegate = self ? self->delegate() : nullptr) delegate->clickTheSendButton();
    }, ui::ControlEventTouchUpInside);
    addSubview(send);
    sendButtonArr_.push_back(send);
  }
}

// Ignores the frame asked for, so an owner's smaller one cannot cut off the later pages.
void SVFaceView::setFrame(const ui::Rect&) {
  ui::View::setFrame({0, 0, 3 * faceScreenWidth(), kHeight});
}

ui::Rect SVFaceView::faceRect(std::size_t index, double screenWidth) {
  const std::size_t onPage = index % kPerPage;
  const std::size_t page = index / kPerPage;
  const double pitch = screenWidth / kColumns;
  const double column = static_cast<double>(onPage % kColumns);
  const double row = static_cast<double>(onPage / kColumns);
  // On a 320-point screen index 30 is page 1, column 5, row 0: the pitch is 45.7, so x is 6 × 45.7
  // - 37 + 320, about 557, and y about 14.
  return {(column + 1) * pitch - 37 + kPageStride * static_cast<double>(page), (row + 1) * pitch - 32, kFaceSide,
          kFaceSide};
}

void SVFaceView::drawContent(ui::GraphicsContext& context) const {
  const double width = faceScreenWidth();
  for (std::size_t i = 0; i < EmoticonTable::kCount; ++i) {
    context.drawImage(*ui::Image::named(EmoticonTable::imageNameAtIndex(i)), faceRect(i, width));
  }
}

std::optional<std::size_t> SVFaceView::indexAtPoint(ui::Point point, int page) {
  const double p = page;
  // Undoes faceRect: a tap at (570, 25) on page 1 gives 25 + 245 / 45 = 30.4, cut to 30, plus 7 ×
  // 0 for the row. A tap above y 7 counts as the first row, since faceTruncate turns negatives
  // into 0.
  const long index = faceTruncate(p * kPerPage + (point.x - 5 - kPageStride * p) / kHitCell) +
                     kColumns * faceTruncate((point.y - 7) / kHitCell);
  if (index < 0 || static_cast<std::size_t>(index) >= EmoticonTable::kCount) return std::nullopt;
  return static_cast<std::size_t>(index);
}

void SVFaceView::touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>&) {
  if (touches.empty()) return;
  const auto touch = *touches.begin();
  // The point is in sheet coordinates, so a page_ that lags behind the page on show picks the
  // wrong emoticon.
  const auto index = indexAtPoint(touch->locationInView(std::static_pointer_cast<ui::View>(shared_from_this())), page_);
  if (!index) return;
  if (auto delegate = delegate_.lock()) delegate->intputFaceCode(EmoticonTable::codes()[*index]);
}

/*
 * Builds a bar of five tool buttons with captions and a send button, and passes presses on to a
 * weakly held delegate. initWithFrame creates the buttons bare; layoutTheSubViews must follow to
 * give them the icons and captions of mode 0 or 1. Both modes share the same five buttons, so a
 * place in buttons_ means a different tool in each, and the tables for looks and for actions have
 * to keep the same order. In mode 0 a notification about recording switches the preview button on
 * or off.
 */
#include "drawing/screens/GraffitiBottomView.h"

#include <array>

#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

namespace {

constexpr double kToolWidth = 50;
// A tool's icon is lifted into the band above its caption (which starts 30
// points down the button): 6 points up from the button's middle.
constexpr ui::EdgeInsets kIconLift{0, 0, 12, 0};
// The position is the colour index used by penImageName and setPenColor. Raising kColourCount
// without adding names would leave null pointers here, which std::string cannot take.
constexpr std::array<const char*, GraffitiBottomView::kColourCount> kSwatchNames{
    "back", "red", "blue", "white", "green", "orange", "purple", "yellow"};

struct ToolLook {
  const char* normal;
  const char* selected;  // empty: none
  const char* caption;
};

// Per mode, left to right.
constexpr std::array<std::array<ToolLook, 5>, 2> kToolLooks{{
    {{{"tsk-record.png", "luzhi.png", "录制"},
      {"tsk-tool0.png", "tsk-tool0-selected.png", "画笔"},
      {"tsk-tool1.png", "tsk-tool1-selected.png", "橡皮"},
      {"tsk-tool2.png", "tsk-tool2-selected.png", "清空"},
      {"tsk-preview.png", "", "预览"}}},
    {{{"tsk-tool0.png", "tsk-tool0-selected.png", "画笔"},
      {"tsk-tool1.png", "tsk-tool1-selected.png", "橡皮"},
      {"tsk-tool2.png", "tsk-tool2-selected.png", "清空"},
      {"picture@2x.png", "", "相片"},
      {"camera@2x.png", "", "拍照"}}},
}};

}  // namespace

// The center keeps its registration under this address, so it must end with the bar.
GraffitiBottomView::~GraffitiBottomView() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

// Index 1 gives "red.png" or "red-selected.png"; an index outside the list gives an empty name,
// which setPenColor treats as no image.
std::string GraffitiBottomView::penImageName(int index, bool selected) {
  if (index < 0 || index >= kColourCount) return {};
  return std::string(kSwatchNames[static_cast<std::size_t>(index)]) + (selected ? "-selected.png" : ".png");
}

void GraffitiBottomView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  setBackgroundColor(ui::Color::patternImage(ui::Image::named("tsk-tool-bg.png")));
  const double h = frame.size.height;
  // Weak, because the buttons' handlers are owned by the bar and the notification block by the
  // center; neither may keep the bar alive.
  std::weak_ptr<GraffitiBottomView> weak = std::static_pointer_cast<GraffitiBottomView>(shared_from_this());
  for (std::size_t i = 0; i < 5; ++i) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Five buttons of 50 points fill x 0 to 250, and the send button starts at 255.
    button->setFrame({kToolWidth * static_cast<double>(i), h - 49, kToolWidth, 45});
    button->setImageEdgeInsets(kIconLift);
    button->addTarget(
        nullptr,
        [weak, i](ui::Control&) {
          if (auto bar = weak.lock()) bar->press(i);
        },
        ui::ControlEventTouchUpInside);
    addSubview(button);
    buttons_.push_back(button);
    auto label = ui::Label::create({button->frame().origin.x + 15, button->frame().origin.y + 30, 50, 20});
    label->setFont(ui::Font::systemFont(10));
    label->setBackgroundColor(ui::Color::clear());
    addSubview(label);
    labels_.push_back(label);
  }
  sendBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  sendBtn_->setFrame({255, 4, 60, 37});
  sendBtn_->setTitle("发送", ui::ControlStateNormal);
  sendBtn_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  sendBtn_->setBackgroundColor(ui::Color::rgb(49 / 255.0, 159 / 255.0, 224 / 255.0));
  sendBtn_->addTarget(
      nullptr,
      [weak](ui::Control&) {
        if (auto bar = weak.lock()) bar->pressSend();
      },
      ui::ControlEventTouchUpInside);
  addSubview(sendBtn_);
  rt::NotificationCenter::defaultCenter().addObserver(
      this, kRecordOrNotNotification, nullptr, [weak](const rt::Notification& note) {
        auto bar = weak.lock();
        // Only a numeric "status" counts: 0 disables the preview button, another whole number
        // enables it. Without one the button stays as it is.
        if (!bar || !note.userInfo.is_object()) return;
        const auto status = note.userInfo.find("status");
        if (status != note.userInfo.end() && status->is_number()) bar->resetPreviewBtn(status->get<int>() != 0);
      });
}

void GraffitiBottomView::layoutTheSubViews(int mode) {
  // Every mode other than 0 is taken as 1, which keeps the index within the two rows of the
  // tables.
  type_ = mode == 0 ? 0 : 1;
  const auto& looks = kToolLooks[static_cast<std::size_t>(type_)];
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->setImage(ui::Image::named(looks[i].normal), ui::ControlStateNormal);
    if (*looks[i].selected) buttons_[i]->setImage(ui::Image::named(looks[i].selected), ui::ControlStateSelected);
    labels_[i]->setText(looks[i].caption);
  }
  if (type_ == 0) {
    // In mode 0 the fifth place is the preview, which stays off until resetPreviewBtn turns it on.
    buttons_[4]->setEnabled(false);
    buttons_[4]->setFrame({200, frame().size.height - 45, kToolWidth, 45});
  }
}

void GraffitiBottomView::press(std::size_t index) {
  auto delegate = delegate_.lock();
  // The delegate may drop the bar during its call; this reference keeps it alive for layoutButtons
  // at the end.
  auto keep = std::static_pointer_cast<GraffitiBottomView>(shared_from_this());
  // Recording gets its button passed along and returns before layoutButtons, so the press itself
  // changes neither its caption nor its selection.
  if (type_ == 0 && index == 0) {
    if (delegate) delegate->doRecordInGraffitiBottom(*buttons_[0]);
    return;
  }
  // The tool of each place, by mode.
  enum Tool { Pen, Eraser, Clear, Preview, Photo, Camera };
  // Must match kToolLooks place by place. The first Pen of mode 0 only fills the slot of the
  // record button, which has returned above.
  static constexpr std::array<std::array<Tool, 5>, 2> kTools{{{Pen, Pen, Eraser, Clear, Preview},
                                                             {Pen, Eraser, Clear, Photo, Camera}}};
  if (delegate) {
    switch (kTools[static_cast<std::size_t>(type_)][index]) {
      case Pen: delegate->doPenInGraffitiBottom(); break;
      case Eraser: delegate->doEraserInGraffitiBottom(); break;
      case Clear: delegate->doClearInGraffitiBottom(); break;
      case Preview: delegate->doPreviewInGraffitiBottom(); break;
      case Photo: delegate->doPhotoInGraffitiBottom(); break;
      case Camera: delegate->doCameraInGraffitiBottom(); break;
    }
  }
  layoutButtons(buttons_[index]);
}

void GraffitiBottomView::pressSend() {
  if (auto delegate = delegate_.lock()) delegate->doSendInGraffitiBottom();
}

// In mode 0 the four tools act as one group with a single selection, while the record button is a
// switch of its own. Pressing the eraser selects place 2, clears 1, 3 and 4 and leaves 0 alone.
// Passing the record button flips it, sets its caption to "完成" when it turns on and "重录" when it
// turns off, and clears all four tools.
void GraffitiBottomView::layoutButtons(const std::shared_ptr<ui::Button>& pressed) {
  if (type_ != 0) return;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const auto& button = buttons_[i];
    if (button == pressed && i == 0) {
      const bool wasSelected = button->isSelected();
      labels_[0]->setText(wasSelected ? "重录" : "完成");
      button->setSelected(!wasSelected);
    } else if (button == pressed) {
      button->setSelected(true);
    } else if (i != 0) {
      button->setSelected(false);
    }
  }
}

// Sets the icons for both states, so the pen shows its colour whether or not it is selected. An
// index out of range removes both.
void GraffitiBottomView::setPenColor(int index) {
  const auto& pen = penButton();
  const std::string normal = penImageName(index, false);
  pen->setImage(normal.empty() ? nullptr : ui::Image::named(normal), ui::ControlStateNormal);
  pen->setImage(normal.empty() ? nullptr : ui::Image::named(penImageName(index, true)), ui::ControlStateSelected);
}

// Needs initWithFrame to have run, as the fifth button does not exist before.
void GraffitiBottomView::resetPreviewBtn(bool enabled) { buttons_[4]->setEnabled(enabled); }

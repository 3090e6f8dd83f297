/*
 * Switches one row between an uncommented state, where a text can be typed or a voice held, and a
 * commented state that shows the result. The record in studentDic decides which, but only when
 * reloadSubView runs, so set the record first and then reload. Button taps and the long press end
 * in the callbacks; the row neither sends nor stores a comment, and its state stays as it was
 * until the next reload.
 */
#include "english/screens/teacher/SVKETCSTaskCell.h"

#include <algorithm>

#include "english/teacher/review/TeacherComment.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/ImageView.h"

namespace task_cell_detail {
namespace {

const ui::Color kBlue = ui::Color::rgb255(26, 102, 255);

void alert(const std::string& message) {
  ui::AlertView::create("提示", message, nullptr, "确定")->show();
}

}  // namespace
}  // namespace task_cell_detail

void SVKETCSTaskCell::initWithStyle(ui::TableViewCellStyle style,
                                    const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  commentButton_ = ui::Button::create(ui::RectMake(10, 7, 40, 30));
  commentButton_->titleLabel()->setFont(ui::Font::systemFont(14));
  commentButton_->setTitleColor(task_cell_detail::kBlue, ui::ControlStateNormal);
  std::weak_ptr<SVKETCSTaskCell> weak =
      std::static_pointer_cast<SVKETCSTaskCell>(shared_from_this());
  commentButton_->addTarget(
      this,
      [weak](ui::Control&) {
        if (auto cell = weak.lock()) cell->pressComment();
      },
      ui::ControlEventTouchUpInside);
  contentView()->addSubview(commentButton_);
  auto line = ui::ImageView::create(ui::Image::named("KEline-h"));
  line->setFrame(ui::RectMake(60, 0, 1, 44));
  contentView()->addSubview(line);
  dianpingLabel_ = ui::Label::create(ui::RectMake(66, 0, 245, 44));
  dianpingLabel_->setNumberOfLines(3);
  dianpingLabel_->setTextAlignment(ui::TextAlignment::Center);
  dianpingLabel_->setFont(ui::Font::systemFont(14));
  dianpingLabel_->setTextColor(task_cell_detail::kBlue);
  dianpingLabel_->setUserInteractionEnabled(true);
  contentView()->addSubview(dianpingLabel_);
  // Created once but not attached here; reloadSubView puts it on the label only for a row without
  // a comment.
  longPress_ = ui::GestureRecognizer::make<ui::LongPressGestureRecognizer>(
      this, [weak](ui::GestureRecognizer& press) {
        if (auto cell = weak.lock()) cell->pressed(press);
      });
}

// Looks for this very recognizer among those attached to the label, so no separate flag has to be
// kept in step.
bool SVKETCSTaskCell::pressArmed() const {
  const auto& attached = dianpingLabel_->gestureRecognizers();
  return std::find(attached.begin(), attached.end(), longPress_) != attached.end();
}

void SVKETCSTaskCell::pressed(ui::GestureRecognizer& press) {
  using State = ui::GestureRecognizerState;
  const State state = press.state();
  // While the finger is down success is reported as true; the cancel question is asked only at the
  // end.
  if (state == State::Began || state == State::Changed) {
    if (onPress) onPress(state, press, swId_, true);
    return;
  }
  if (state != State::Ended) return;
  swId_ = rt::longLongValue(rt::valueForKey(studentDic, "swId"));
  // With no cancelRecord set, the press counts as kept.
  const bool success = !(cancelRecord && cancelRecord());
  // Keeps the cell alive until onPress returns, whatever the callback does to its other owners.
  auto keep = std::static_pointer_cast<SVKETCSTaskCell>(shared_from_this());
  // Taken off before the report, so a second recording can't start on this row; a cancelled press
  // leaves it on for another try. reloadSubView attaches it again if the record still has no
  // comment.
  if (success) dianpingLabel_->removeGestureRecognizer(longPress_);
  if (onPress) onPress(state, press, swId_, success);
}

// Needs initWithStyle to have run, since it uses the label and the button unchecked. What the
// previous record added is removed first, so a reused row doesn't keep an old play button or open
// box.
void SVKETCSTaskCell::reloadSubView() {
  swId_ = rt::longLongValue(rt::valueForKey(studentDic, "swId"));
  if (playBtn_) playBtn_->removeFromSuperview();
  playBtn_.reset();
  // Only closes the box: the object is kept, and pressComment can show it again without rebuilding
  // it.
  if (box_) box_->removeFromSuperview();
  const rt::Json& type = rt::valueForKey(studentDic, "msgType");
  // A null msgType or -1 means no comment yet. Any other value marks the row commented: 0 shows
  // the text, 1 adds the play button, and something like 2 would leave the label blank.
  isRemarked_ = !(type.is_null() || rt::longLongValue(type) == -1);
  if (!isRemarked_) {
    // The check keeps repeated reloads of an uncommented row from attaching the same recognizer
    // twice.
    if (!pressArmed()) dianpingLabel_->addGestureRecognizer(longPress_);
    commentButton_->setImage(ui::Image::named("KEcomment_word_press"), ui::ControlStateNormal);
    commentButton_->setTitle("", ui::ControlStateNormal);
    dianpingLabel_->setText(kVoiceHint);
    return;
  }
  dianpingLabel_->removeGestureRecognizer(longPress_);
  commentButton_->setImage(nullptr, ui::ControlStateNormal);
  commentButton_->setTitle("点评", ui::ControlStateNormal);
  const std::string text = rt::stringValue(rt::valueForKey(studentDic, "msgcont"));
  // The literal text "(null)" is treated as no text, so the label stays blank rather than showing
  // it to the teacher.
  dianpingLabel_->setText(rt::longLongValue(type) == 0 && text != "(null)" ? text : "");
  if (rt::longLongValue(type) != 1) return;
  playBtn_ = ui::Button::create(ui::RectMake(20, 10, 17, 25));
  playBtn_->setImage(ui::Image::named("KEicon_sound-03"), ui::ControlStateNormal);
  std::weak_ptr<SVKETCSTaskCell> weak = std::static_pointer_cast<SVKETCSTaskCell>(shared_from_this());
  playBtn_->addTarget(
      this,
      [weak](ui::Control&) {
        if (auto cell = weak.lock(); cell && cell->onPlay) cell->onPlay(*cell);
      },
      ui::ControlEventTouchUpInside);
  // Placed inside the label, which has user interaction switched on in initWithStyle; the button's
  // frame is therefore relative to the label.
  dianpingLabel_->addSubview(playBtn_);
}

// Builds the box without showing it; pressComment adds it to the row. It starts at x 61, just
// right of the dividing line at 60, and so lies over the label.
void SVKETCSTaskCell::makeBox() {
  box_ = ui::View::create(ui::RectMake(61, 1, 260, 42));
  box_->setBackgroundColor(ui::Color::clear());
  field_ = ui::TextField::create(ui::RectMake(8, 6, 190, 30));
  field_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  field_->setPlaceholder("在此输入点评文字");
  field_->setBackgroundColor(ui::Color::rgb255(236, 236, 236));
  box_->addSubview(field_);
  sendButton_ = ui::Button::create(ui::RectMake(200, 6, 50, 30));
  sendButton_->setTitle("发送", ui::ControlStateNormal);
  sendButton_->setTitleColor(task_cell_detail::kBlue, ui::ControlStateNormal);
  std::weak_ptr<SVKETCSTaskCell> weak =
      std::static_pointer_cast<SVKETCSTaskCell>(shared_from_this());
  sendButton_->addTarget(
      this,
      [weak](ui::Control&) {
        if (auto cell = weak.lock()) cell->pressSend();
      },
      ui::ControlEventTouchUpInside);
  box_->addSubview(sendButton_);
}

void SVKETCSTaskCell::pressComment() {
  if (isRemarked_) {
    task_cell_detail::alert(TeacherComment::kAlreadyText);
    return;
  }
  // Built on first use and then reused, so rows whose button is never pressed have no text field.
  if (!box_) makeBox();
  // Whether the box has a superview is the open state itself, so the icon must be changed together
  // with adding or removing it.
  if (boxOpen()) {
    commentButton_->setImage(ui::Image::named("KEcomment_word_press"), ui::ControlStateNormal);
    box_->removeFromSuperview();
  } else {
    commentButton_->setImage(ui::Image::named("KEicon-record.png"), ui::ControlStateNormal);
    contentView()->addSubview(box_);
  }
}

void SVKETCSTaskCell::pressSend() {
  // Before the box is first built there is no field; that counts as an empty text and gets the
  // same alert.
  const std::string text = TeacherComment::trimmed(field_ ? field_->text() : std::string());
  if (text.empty()) {
    task_cell_detail::alert(TeacherComment::kEmptyText);
    return;
  }
  // The box stays open and the field keeps its text; the row shows the comment only after
  // studentDic is updated and reloaded.
  if (onSend) onSend(swId_, text);
}

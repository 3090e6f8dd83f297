#pragma once

// SVKETCSTaskCell: the comment row of a read-along pupil in the review
// detail: the teacher's text comment, or a play button for a voice comment,
// when there is one; otherwise a button that opens a text box with a send
// button, and the label, which records a voice comment while it is pressed
// and held. Each row opens and closes its own box. The row only reports:
// the detail sends the comment (`onSend`), records and sends the voice
// (`onPress`) and plays it (`onPlay`). Main thread only.

#include <functional>
#include <memory>

#include "platform/runtime/core/Json.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

class SVKETCSTaskCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "tongbu";
  static constexpr const char* kVoiceHint = "长按发表语音点评";

  std::string className() const override { return "SVKETCSTaskCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  // Lays the row out from `studentDic`.
  void reloadSubView();
  // The comment button: the box opens or closes; a commented work says so.
  void pressComment();
  // The send button: an empty text is refused, any other goes to `onSend`.
  void pressSend();

  rt::Json studentDic = rt::Json::object();
  // Told the pupil's work id and the trimmed text to send.
  std::function<void(long long swId, const std::string& text)> onSend;
  // Told the label's long press as it begins, moves and ends, with the
  // pupil's work id; at the end `success` is false when `cancelRecord`
  // answers true (the finger slid into the cancel zone). A kept press takes
  // the long press off the label.
  std::function<void(ui::GestureRecognizerState state, ui::GestureRecognizer& press, long long swId,
                     bool success)>
      onPress;
  std::function<bool()> cancelRecord;
  // The voice comment's play button.
  std::function<void(SVKETCSTaskCell& cell)> onPlay;

  bool isRemarked() const { return isRemarked_; }
  long long swId() const { return swId_; }
  bool boxOpen() const { return box_ && box_->superview() != nullptr; }
  const std::shared_ptr<ui::Button>& commentButton() const { return commentButton_; }
  const std::shared_ptr<ui::Label>& dianpingLabel() const { return dianpingLabel_; }
  const std::shared_ptr<ui::TextField>& field() const { return field_; }
  const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }
  // The voice comment's play button; null unless the comment is a voice.
  const std::shared_ptr<ui::Button>& playBtn() const { return playBtn_; }
  // Whether the label records a voice comment on a long press.
  bool pressArmed() const;

 private:
  void makeBox();
  void pressed(ui::GestureRecognizer& press);

  bool isRemarked_ = false;
  long long swId_ = 0;
  std::shared_ptr<ui::Button> commentButton_;
  std::shared_ptr<ui::Label> dianpingLabel_;
  std::shared_ptr<ui::View> box_;
  std::shared_ptr<ui::TextField> field_;
  std::shared_ptr<ui::Button> sendButton_;
  std::shared_ptr<ui::Button> playBtn_;
  std::shared_ptr<ui::GestureRecognizer> longPress_;
};

#pragma once

// SVKETCSTaskCell: the comment row of a read-along pupil in the review
// detail: the teacher's text comment when there is one, otherwise a button
// that opens a text box with a send button. Each row opens and closes its
// own box. The row only reports: the detail sends the comment
// (`onSend`) and answers for it. Voice comments are not recorded here:
// the teacher comments in writing. Main thread only.

#include <functional>
#include <memory>

#include "platform/runtime/core/Json.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

class SVKETCSTaskCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "tongbu";
  static constexpr const char* kWriteHint = "点击左侧按钮发表文字点评";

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

  bool isRemarked() const { return isRemarked_; }
  long long swId() const { return swId_; }
  bool boxOpen() const { return box_ && box_->superview() != nullptr; }
  const std::shared_ptr<ui::Button>& commentButton() const { return commentButton_; }
  const std::shared_ptr<ui::Label>& dianpingLabel() const { return dianpingLabel_; }
  const std::shared_ptr<ui::TextField>& field() const { return field_; }
  const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }

 private:
  void makeBox();

  bool isRemarked_ = false;
  long long swId_ = 0;
  std::shared_ptr<ui::Button> commentButton_;
  std::shared_ptr<ui::Label> dianpingLabel_;
  std::shared_ptr<ui::View> box_;
  std::shared_ptr<ui::TextField> field_;
  std::shared_ptr<ui::Button> sendButton_;
};

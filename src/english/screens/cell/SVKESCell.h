#pragma once

// SVKESCell: the table cell of the English module's student screens and
// shell. It carries every piece those screens need and lays out one set of
// them by `state` (1 a teacher's remark, 2 a homework with its buttons, 3 a
// side-menu row, 4 a settings row with an arrow, 5 a help row with a value, 6
// a centred section title; any other state lays out nothing). The buttons
// stay hidden until their layout (1 or 2) places them. Views a layout
// does not mention keep their earlier frames, visibility and texts. The owner
// fills the texts and receives the buttons through the two delegates (held
// weakly: the owner outlives its rows). Made with
// ui::TableViewCell::make<SVKESCell>(style, identifier); main thread only.

#include <memory>
#include <string>

#include "platform/ui/input/TextField.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class MyIndicatorView;
class SVKESCell;

// Every operation passes the cell whose button was pressed.
class DoHomeWorkDelegate {
 public:
  virtual ~DoHomeWorkDelegate() = default;
  virtual void toDo(SVKESCell& cell) = 0;
  virtual void toCheck(SVKESCell& cell) = 0;
  virtual void toReDo(SVKESCell& cell) = 0;
};

class OpenVideoDelegate {
 public:
  virtual ~OpenVideoDelegate() = default;
  virtual void openVideo(SVKESCell& cell) = 0;
};

class SVKESCell : public ui::TableViewCell {
 public:
  static constexpr const char* kDoTitle = "补做";
  static constexpr const char* kCheckTitle = "查看详情";
  static constexpr const char* kReDoTitle = "再次学习";
  static constexpr const char* kPlayImage = "KEsound_status_press";
  static constexpr const char* kSelectedImage = "KEicon_sel";
  static constexpr const char* kNormalImage = "KEicon_normal";

  std::string className() const override { return "SVKESCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  int state() const { return state_; }
  void setState(int state) { state_ = state; }
  // Applies the layout of the current state; may be called again.
  void layoutTheSubviews();
  // The selection mark: "KEicon_sel" while `flag`, else "KEicon_normal".
  void updateAfterSelected();

  void pressBtn();
  void pressDoBtn();
  void pressCheckBtn();
  void pressReDoBtn();

  bool flag = false;
  int index = 0;
  std::weak_ptr<OpenVideoDelegate> delegate;
  std::weak_ptr<DoHomeWorkDelegate> doHomeWorkDelegate;

  const std::shared_ptr<ui::ImageView>& imageViewForSelect() const { return imageViewForSelect_; }
  const std::shared_ptr<ui::ImageView>& imageViewForIcon() const { return imageViewForIcon_; }
  const std::shared_ptr<ui::ImageView>& imageViewForAccesory() const { return imageViewForAccesory_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
  const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
  const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::Label>& tipsLabel() const { return tipsLabel_; }
  const std::shared_ptr<ui::Label>& remarkLabel() const { return remarkLabel_; }
  const std::shared_ptr<MyIndicatorView>& myIndicatorView() const { return myIndicatorView_; }
  const std::shared_ptr<ui::Button>& videoBtn() const { return videoBtn_; }
  const std::shared_ptr<ui::Button>& doBtn() const { return doBtn_; }
  const std::shared_ptr<ui::Button>& checkBtn() const { return checkBtn_; }
  const std::shared_ptr<ui::Button>& reDoBtn() const { return reDoBtn_; }

 private:
  void layoutRemark();
  void layoutHomework();
  void layoutMenuRow();
  void layoutSettingRow();
  void layoutHelpRow();

  int state_ = 0;
  bool videoWired_ = false;
  std::shared_ptr<ui::ImageView> imageViewForSelect_;
  std::shared_ptr<ui::ImageView> imageViewForIcon_;
  std::shared_ptr<ui::ImageView> imageViewForAccesory_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> detailLabel_;
  std::shared_ptr<ui::TextField> textField_;
  std::shared_ptr<ui::TextView> textView_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::Label> tipsLabel_;
  std::shared_ptr<ui::Label> remarkLabel_;
  std::shared_ptr<MyIndicatorView> myIndicatorView_;
  std::shared_ptr<ui::Button> videoBtn_;
  std::shared_ptr<ui::Button> doBtn_;
  std::shared_ptr<ui::Button> checkBtn_;
  std::shared_ptr<ui::Button> reDoBtn_;
};

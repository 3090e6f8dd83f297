#pragma once

// SVFZTableViewWithFuncCell: a post cell with a bottom row (25 points more
// than the base cell): the relative time of the post, "删除" on the
// signed-in user's own posts, and the "more" button that slides the praise
// and comment popup (SVFZFuncView) out to its left over 0.2 s and back. The
// post detail shows its post in this cell; the timeline's cell adds to it.
// Main thread only.

#include <memory>
#include <string>

#include "friendzone/screens/cell/SVFZFuncView.h"
#include "friendzone/screens/cell/SVFZTableViewBaseCell.h"

class SVFZTableViewWithFuncCell : public SVFZTableViewBaseCell, public SVFZFuncViewDelegate {
 public:
  static constexpr double kBottomRowHeight = 25;
  static constexpr double kPopupDuration = 0.2;
  static constexpr const char* kDeleteTitle = "删除";

  std::string className() const override { return "SVFZTableViewWithFuncCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
  std::shared_ptr<SVFZTableViewBaseCellParm> sizeOfDic(const std::shared_ptr<SVFZContentModel>& post) override;
  void setTalkModel(const std::shared_ptr<SVFZContentModel>& post) override;
  void hiddenFuncView() override;

  // The "more" button: closes the other cells' popups and toggles this one.
  void doPush();
  void delBtnClick();
  void didTapBtn(int tag) override;

  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::Button>& delBtn() const { return delBtn_; }
  const std::shared_ptr<ui::Button>& funBtn() const { return funBtn_; }
  // The popup, made on the first "more" tap.
  const std::shared_ptr<SVFZFuncView>& fcView() const { return fcView_; }
  // Whether the popup is out.
  bool funcViewShown() const;

 private:
  ui::Rect popupOpenFrame() const;
  ui::Rect popupClosedFrame() const;

  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::Button> delBtn_;
  std::shared_ptr<ui::Button> funBtn_;
  std::shared_ptr<SVFZFuncView> fcView_;
};

#pragma once

// SVFZNewMsgNotifyTableViewCell: one row of the notice list. A comment shows
// its author's avatar and name, the comment's rich text and the time; a
// praise the praise mark in place of the text. On the right, a preview of
// the post: its link title, its voice note (a small player without title),
// its first picture or its text. The same cell
// shows the list's marker row "查看更早消息".
//
// SVFZNewMsgNotifyTableViewCellParm is the row's layout, computed once per
// row by sizeOfDicModel (the list keeps it by row) and handed to the cell
// before initData. Main thread only; measuring may run anywhere.

#include <memory>
#include <string>

#include "common/coretext/SVFZLabel.h"
#include "foundation/model/friendzone/SVFZContentModel.h"
#include "platform/ui/scroll/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

struct SVFZNewMsgNotifyTableViewCellParm {
  ui::Size size;
  std::shared_ptr<SVFZLabelParm> nCommentLabParm;  // null for rows without comment text
};

class SVFZNewMsgNotifyTableViewCell : public ui::TableViewCell, public SVFZLabelDelegate {
 public:
  static constexpr const char* kReuseIdentifier = "SVFZCell";
  static constexpr const char* kMoreText = "查看更早消息";
  static constexpr double kMarkerHeight = 44;
  static constexpr double kNameMaxWidth = 100;

  static std::shared_ptr<SVFZNewMsgNotifyTableViewCellParm> sizeOfDicModel(const SVFZContentModel& notice,
                                                                           double width);

  std::string className() const override { return "SVFZNewMsgNotifyTableViewCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  void setCellParm(std::shared_ptr<SVFZNewMsgNotifyTableViewCellParm> parm) { cellParm_ = std::move(parm); }
  // A notice, or null for the marker row.
  void initData(const std::shared_ptr<SVFZContentModel>& notice);
  void hiddenContentView();
  void doNotHiddenContentView();
  // Removes the voice players from the preview column.
  void resetView();

  const std::shared_ptr<ui::View>& viewLeft() const { return viewLeft_; }
  const std::shared_ptr<ui::View>& viewMiddle() const { return viewMiddle_; }
  const std::shared_ptr<ui::View>& viewRight() const { return viewRight_; }
  const std::shared_ptr<ui::Button>& btnAvatar() const { return btnAvatar_; }
  const std::shared_ptr<ui::Button>& btnUser() const { return btnUser_; }
  const std::shared_ptr<SVFZLabel>& labContent() const { return labContent_; }
  const std::shared_ptr<ui::ImageView>& imgPrise() const { return imgPrise_; }
  const std::shared_ptr<ui::Label>& labTime() const { return labTime_; }
  const std::shared_ptr<SVFZLabel>& labParentMsg() const { return labParentMsg_; }
  const std::shared_ptr<ui::ImageView>& pictureView() const { return pictureView_; }

 private:
  void showPreview(const SVFZContentModel& notice, const SVFZContentModel& post);

  std::shared_ptr<SVFZNewMsgNotifyTableViewCellParm> cellParm_;
  std::shared_ptr<ui::View> viewLeft_;
  std::shared_ptr<ui::View> viewMiddle_;
  std::shared_ptr<ui::View> viewRight_;
  std::shared_ptr<ui::Button> btnAvatar_;
  std::shared_ptr<ui::Button> btnUser_;
  std::shared_ptr<SVFZLabel> labContent_;
  std::shared_ptr<ui::ImageView> imgPrise_;
  std::shared_ptr<ui::Label> labTime_;
  std::shared_ptr<SVFZLabel> labParentMsg_;
  std::shared_ptr<ui::ImageView> pictureView_;
};

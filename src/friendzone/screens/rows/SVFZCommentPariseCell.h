#pragma once

// SVFZCommentPariseCell: the praise row of the post detail: the heart mark
// and the avatars of everyone who praised the post, 35 points square and 45
// apart, in the order of the post's praises (no wrapping, no limit). A tap on
// an avatar opens that user's post page on the screen's navigation stack.
//
// Owned by its table. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "foundation/model/friendzone/SVFZContentModel.h"
#include "platform/ui/scroll/TableViewCell.h"

namespace ui {
class ImageView;
}

class SVFZCommentPariseCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "SVFZCommentPariseCell";
  static constexpr double kRowHeight = 48;
  static constexpr double kAvatarSide = 35;
  static constexpr double kAvatarStep = 45;
  static constexpr double kAvatarGap = 10;

  std::string className() const override { return "SVFZCommentPariseCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  void setModel(const std::shared_ptr<SVFZContentModel>& post);
  const std::shared_ptr<SVFZContentModel>& model() const { return model_; }
  bool isScroll() const { return isScroll_; }
  void setIsScroll(bool scrolling) { isScroll_ = scrolling; }
  // The tap on the avatar of tag `index`.
  void ontap(int index);

  const std::shared_ptr<ui::ImageView>& pariseView() const { return pariseView_; }
  const std::shared_ptr<ui::ImageView>& line() const { return line_; }
  const std::vector<std::shared_ptr<ui::ImageView>>& arrayIcon() const { return arrayIcon_; }

 private:
  std::shared_ptr<SVFZContentModel> model_;
  bool isScroll_ = false;
  std::shared_ptr<ui::ImageView> pariseView_;
  std::shared_ptr<ui::ImageView> line_;
  std::vector<std::shared_ptr<ui::ImageView>> arrayIcon_;
};

#pragma once

// SVFZTalkContentBottomBar: the 44-point bar of the photo pager: "赞" (its
// heart filled once the user praised the post), "评论", and on the right the
// post's praise and comment counts, which open the post detail. Each button
// reports its tag (0, 1, 2) to the delegate.
//
// Made with ui::View::make<SVFZTalkContentBottomBar>(frame); owned by its
// screen. Main thread only.

#include <memory>
#include <string>

#include "common/toolbar/SVToolbar.h"
#include "foundation/model/friendzone/SVFZContentModel.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class SVFZTalkContentBottomBar : public SVToolbar {
 public:
  static constexpr int kPraiseTag = 0;
  static constexpr int kCommentTag = 1;
  static constexpr int kCountsTag = 2;
  static constexpr const char* kPraisedImage = "SVFZ_zaned";
  static constexpr const char* kPraiseImage = "SVFZzan_normal";

  std::string className() const override { return "SVFZTalkContentBottomBar"; }
  void initWithFrame(const ui::Rect& frame) override;

  void setTalkModel(const std::shared_ptr<SVFZContentModel>& post);
  const std::shared_ptr<SVFZContentModel>& talkModel() const { return talkModel_; }

  const std::shared_ptr<ui::Button>& praiseBtn() const { return praiseBtn_; }
  const std::shared_ptr<ui::Button>& commentBtn() const { return commentBtn_; }
  const std::shared_ptr<ui::Button>& praiseCommentBtn() const { return praiseCommentBtn_; }
  const std::shared_ptr<ui::ImageView>& commentIcon() const { return commentIcon_; }
  const std::shared_ptr<ui::Label>& labelCommentCount() const { return labelCommentCount_; }
  // The image name the praise button shows.
  const std::string& praiseImageName() const { return praiseImageName_; }

 private:
  std::shared_ptr<ui::Button> makeButton(const ui::Rect& frame, int tag, const std::string& title);

  std::shared_ptr<SVFZContentModel> talkModel_;
  std::shared_ptr<ui::Button> praiseBtn_;
  std::shared_ptr<ui::Button> commentBtn_;
  std::shared_ptr<ui::Button> praiseCommentBtn_;
  std::shared_ptr<ui::ImageView> commentIcon_;
  std::shared_ptr<ui::Label> labelCommentCount_;
  std::string praiseImageName_;
};

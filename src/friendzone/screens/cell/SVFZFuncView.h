#pragma once

// SVFZFuncView: the popup a post cell's "more" button slides out: "赞"
// (tag 0; the praised picture when the signed-in user has praised the post)
// and "评论" (tag 1). Both are enabled only for a post on the server (State
// 0). A tap reports the button's tag to the delegate.
//
// Made with make<SVFZFuncView>(frame); owned by its cell's bottom view; the
// delegate is held weakly. Main thread only.

#include <memory>
#include <string>

#include "foundation/model/friendzone/SVFZContentModel.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

class SVFZFuncViewDelegate {
 public:
  virtual ~SVFZFuncViewDelegate() = default;
  virtual void didTapBtn(int tag) { (void)tag; }
};

class SVFZFuncView : public ui::ImageView {
 public:
  static constexpr int kPraiseTag = 0;
  static constexpr int kCommentTag = 1;
  static constexpr const char* kPraiseTitle = "赞";
  static constexpr const char* kCommentTitle = "评论";

  std::string className() const override { return "SVFZFuncView"; }
  void initWithFrame(const ui::Rect& frame) override;

  const std::shared_ptr<SVFZContentModel>& model() const { return model_; }
  void setModel(const std::shared_ptr<SVFZContentModel>& model);
  void setDelegate(const std::shared_ptr<SVFZFuncViewDelegate>& delegate) { delegate_ = delegate; }
  const std::shared_ptr<ui::Button>& praiseButton() const { return praiseButton_; }
  const std::shared_ptr<ui::Button>& commentButton() const { return commentButton_; }

 private:
  std::shared_ptr<ui::Button> makeButton(int tag, const char* title, double titleInset, const char* highlighted);

  std::shared_ptr<SVFZContentModel> model_;
  std::weak_ptr<SVFZFuncViewDelegate> delegate_;
  std::shared_ptr<ui::Button> praiseButton_;
  std::shared_ptr<ui::Button> commentButton_;
};

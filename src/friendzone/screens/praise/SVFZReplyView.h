#pragma once

// SVFZReplyView: the praise and comment block under a post. It draws its
// SVFZReplayParm (built once per post when the row is measured) and turns
// touches into actions for its delegate:
//   a name (praiser, comment author, author answered)  onTouchUserName
//   a link inside a comment                            onTouchLink
//   one's own comment                                  the sheet "删除" / "取消", then del
//   someone else's comment                             the comment bar answering it
//   a long press on any of them                        the menu "复制" (and "删除" for one's own item)
// The comment bar is reached through ReplyCommentBar, which the screen that
// shows the block installs; the reply written there goes to the delegate.
//
// Touch regions (arrayPos) are rebuilt by each draw: praise names, then per
// comment its name and link regions followed by the whole comment. A
// region's first run carries the model of its item as user info.
//
// Owned by its post cell; the delegate and the bar are held weakly. Main
// thread only.

#include <memory>
#include <string>

#include "common/coretext/SVFZTouchEventView.h"
#include "foundation/model/friendzone/SVFZContentModel.h"
#include "friendzone/screens/praise/SVFZReplayParm.h"

class SVFZReplyViewDelegate {
 public:
  virtual ~SVFZReplyViewDelegate() = default;
  // The user confirmed deleting an own comment or praise.
  virtual void del(const std::shared_ptr<SVFZContentModel>& item) = 0;
  virtual void onTouchUserName(long long userId) = 0;
  virtual void onTouchLink(const std::string& link) = 0;
};

// What the block asks of the shared comment bar.
class ReplyCommentBar {
 public:
  virtual ~ReplyCommentBar() = default;
  // Shows the bar answering `comment` of `post` with the left text
  // `leftText`; what is written goes to `target`.
  virtual void showReply(const std::weak_ptr<SVFZReplyViewDelegate>& target,
                         const std::shared_ptr<SVFZContentModel>& post,
                         const std::shared_ptr<SVFZContentModel>& comment, const std::string& leftText) = 0;
};

class SVFZReplyView : public SVFZTouchEventView {
 public:
  // Region kinds.
  static constexpr int kRegionName = 0;
  static constexpr int kRegionComment = 1;
  static constexpr int kRegionLink = 2;
  static constexpr double kCellWidth = 248;
  static constexpr const char* kCopyAction = "cpy:";
  static constexpr const char* kDeleteAction = "del:";

  ~SVFZReplyView() override;
  std::string className() const override { return "SVFZReplyView"; }
  void initWithFrame(const ui::Rect& frame) override;

  // The block's size for the post (only its height counts): zero, and no
  // parm, for a post without comments and praises; else a new parm for the
  // current width is kept.
  ui::Size sizeOfModel(const std::shared_ptr<SVFZContentModel>& post);
  void setModel(const std::shared_ptr<SVFZContentModel>& post);
  const std::shared_ptr<SVFZContentModel>& model() const { return model_; }
  const std::shared_ptr<SVFZReplayParm>& parm() const { return parm_; }
  void setParm(std::shared_ptr<SVFZReplayParm> parm) { parm_ = std::move(parm); }
  std::shared_ptr<SVFZReplyViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SVFZReplyViewDelegate>& delegate) { delegate_ = delegate; }
  void setCommentBar(const std::shared_ptr<ReplyCommentBar>& bar) { commentBar_ = bar; }
  // Whether the block shows anything (false after a post with no comments and praises).
  bool showsContent() const { return showsContent_; }

  // The item a region stands for.
  static std::shared_ptr<SVFZContentModel> modelOfRegion(const SVFZTouchRect& region);

  void drawContent(ui::GraphicsContext& context) const override;

  bool canBecomeFirstResponder() override { return true; }
  bool canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) const override;
  void performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) override;

 protected:
  void onTouchUp(const std::shared_ptr<SVFZTouchRect>& target) override;
  void onLongTouch(const std::shared_ptr<SVFZTouchRect>& target) override;

 private:
  void drawBlock(ui::GraphicsContext& context);
  void cpy();
  void deleteMenuItem();
  void onMenuHidden();
  // Resigns and clears the touch state once an action is over.
  void endAction();
  bool isOwn(const SVFZContentModel& item) const;

  std::shared_ptr<SVFZReplayParm> parm_;
  std::shared_ptr<SVFZContentModel> model_;
  std::weak_ptr<SVFZReplyViewDelegate> delegate_;
  std::weak_ptr<ReplyCommentBar> commentBar_;
  std::shared_ptr<SVFZTouchRect> menuRegion_;  // what the shown menu's items carry
  bool showsContent_ = false;
};

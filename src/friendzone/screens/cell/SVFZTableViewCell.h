#pragma once

// SVFZTableViewCell: the timeline's post cell: the function cell plus the
// praise and comment block (SVFZReplyView) under its bottom row and, for a
// post whose sending failed (State 1), the 30-point resend bar. Row height:
// the function cell's + the block's height + 5 (+ 30 when failed). The
// parm it measures is an SVFZTableViewCellParm carrying the block's layout.
//
// The block's actions reach the cell's delegate: names as onAvatarTouch,
// links as onTouchLink, deleting an own comment as del; answering a comment
// opens the shared comment bar, whose text is relayed to the delegate (when
// it also adopts SVFZCommentInputViewDelegate). While the table is dragged
// the block takes no touches. Main thread only.

#include <memory>
#include <string>

#include "friendzone/screens/cell/SVFZTableViewWithFuncCell.h"
#include "friendzone/screens/comment/SVFZCommentInputView.h"
#include "friendzone/screens/praise/SVFZReplyView.h"
#include "platform/ui/views/Control.h"

class SVFZTableViewCell : public SVFZTableViewWithFuncCell,
                          public SVFZReplyViewDelegate,
                          public SVFZCommentInputViewDelegate,
                          public ReplyCommentBar {
 public:
  static constexpr const char* kReuseIdentifier = "SVFZCell";
  static constexpr const char* kResendText = "发送失败，点击重新发送";
  static constexpr double kResendHeight = 30;

  std::string className() const override { return "SVFZTableViewCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
  std::shared_ptr<SVFZTableViewBaseCellParm> sizeOfDic(const std::shared_ptr<SVFZContentModel>& post) override;
  void setTalkModel(const std::shared_ptr<SVFZContentModel>& post) override;
  void setIsScroll(bool scrolling) override;

  void onResend();

  // From the reply block.
  void del(const std::shared_ptr<SVFZContentModel>& item) override;
  void onTouchUserName(long long userId) override;
  void onTouchLink(const std::string& link) override;
  void showReply(const std::weak_ptr<SVFZReplyViewDelegate>& target, const std::shared_ptr<SVFZContentModel>& post,
                 const std::shared_ptr<SVFZContentModel>& comment, const std::string& leftText) override;
  // From the comment bar the block opened.
  void sendComment(const std::string& text, const std::shared_ptr<rt::Object>& userInfo,
                   const std::shared_ptr<rt::Object>& secondUserInfo) override;

  const std::shared_ptr<SVFZReplyView>& replyView() const { return replyView_; }
  const std::shared_ptr<ui::Control>& failedSendView() const { return failedSendView_; }

 private:
  std::shared_ptr<SVFZReplyView> replyView_;
  std::shared_ptr<ui::Control> failedSendView_;
};

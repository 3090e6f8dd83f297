#pragma once

// TableMenuCell: one row of the recent-conversation list. A front view
// (cellView) shows the conversation's avatar, name, time, preview and unread
// badge; dragging it left uncovers a strip of one or two 80-point buttons
// (menuView): "删除" (tag 1) alone for subscription rows (kind 7), else
// "更多" (or "取消关注" for a service account, kind 6) at tag 0 and "删除" at
// tag 1. A drag that ends 30 points or more to the left snaps open, anything
// less snaps closed; the front view never goes right of its rest position nor
// further left than the strip. Button taps and the open / closed state go to
// the menuActionDelegate (the list). An avatar address shows the placeholder
// until the icon loader brings the picture, and only while the cell still
// shows that row.
//
// Made by the list with ui::TableViewCell::make<TableMenuCell>(style, id) and
// reused for any row (setSessionModel rebuilds the avatar and the buttons);
// owned by its table; main thread only. The delegate is weak.

#include <memory>
#include <string>

#include "chat/store/SessionHistory.h"
#include "common/widgets/SVBadgeView.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class TableMenuCell;

class menuActionDelegate {
 public:
  virtual ~menuActionDelegate() = default;
  // A menu button: 1 deletes, 0 opens the row's action sheet.
  virtual void menuChooseIndex(const std::shared_ptr<SessionHistory>& session,
                               int menuIndexNum) = 0;
  // The cell whose menu is open now, or null.
  virtual void setCellIOpen(const std::shared_ptr<TableMenuCell>& cell) = 0;
};

class TableMenuCell : public ui::TableViewCell, public ui::GestureRecognizerDelegate {
 public:
  // The badge's count for the folder's plain dot (a new subscription message).
  static constexpr int kBadgeDot = -1;
  static constexpr double kMenuButtonWidth = 80;
  static constexpr double kOpenThreshold = 30;
  static constexpr double kRowHeight = 60;
  static constexpr double kSlideSeconds = 0.2;
  enum CellState { kNew = 0, kOpen = 1, kClosed = 2 };

  std::string className() const override { return "TableMenuCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  std::weak_ptr<::menuActionDelegate> menuActionDelegate;
  bool isSubscriptionCell = false;

  const std::shared_ptr<SessionHistory>& sessionModel() const { return sessionModel_; }
  void setSessionModel(const std::shared_ptr<SessionHistory>& session);
  void configWithCellFrame(const ui::Rect& frame, const std::shared_ptr<SessionHistory>& session);
  void configMenuFuncViewWithSessionType(int sessionType, const ui::Rect& frame);
  void setItemDataWithSession(const std::shared_ptr<SessionHistory>& session);
  void clearCache();
  void layoutSubviews() override;
  void menuBtnClick(const ui::Button& button);

  int cellState() const { return cellState_; }
  void setCellState(int state);
  void cellPanGes(ui::PanGestureRecognizer& pan);

  using ui::GestureRecognizerDelegate::gestureRecognizer;
  using ui::TableViewCell::gestureRecognizerShouldBegin;
  // A pan begins only when it is more horizontal than vertical.
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
  bool gestureRecognizer(ui::GestureRecognizer& recognizer, ui::GestureRecognizer& other) override;

  // The time text of a conversation: "HH:mm" today, "昨天", "前天", else
  // "MM-dd"; a value above 100000000000 is milliseconds.
  static std::string getDate(double seconds);

  const std::shared_ptr<ui::View>& cellView() const { return cellView_; }
  const std::shared_ptr<ui::View>& menuView() const { return menuView_; }
  const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
  // The view inside headImageView that receives the row's avatar picture
  // over the placeholder; nullptr when the row shows a fixed image.
  const std::shared_ptr<ui::ImageView>& avatarImageView() const { return avatarImageView_; }
  const std::shared_ptr<SVBadgeView>& badgeView() const { return badgeView_; }
  const std::shared_ptr<ui::Label>& title() const { return title_; }
  const std::shared_ptr<ui::Label>& lastDate() const { return lastDate_; }
  const std::shared_ptr<ui::Label>& contentText() const { return contentText_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  // Slides the front view back to rest (animated), without changing cellState.
  void closeMenu();

 private:
  std::shared_ptr<TableMenuCell> self();
  double menuWidth() const { return menuCnt_ * kMenuButtonWidth; }
  bool restsOpen() const;
  // Shows the picture at the address over the placeholder once it loads.
  void loadAvatar(const std::string& url);

  std::shared_ptr<SessionHistory> sessionModel_;
  int cellState_ = kNew;
  int menuCnt_ = 2;
  std::shared_ptr<ui::View> cellView_;
  std::shared_ptr<ui::View> menuView_;
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::ImageView> avatarImageView_;
  std::shared_ptr<SVBadgeView> badgeView_;
  std::shared_ptr<ui::Label> title_;
  std::shared_ptr<ui::Label> lastDate_;
  std::shared_ptr<ui::Label> contentText_;
  // The whole preview; the label shows its first line, cut with "…".
  std::string preview_;
  std::shared_ptr<ui::View> lineView_;
};

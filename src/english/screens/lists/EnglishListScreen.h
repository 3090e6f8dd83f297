#pragma once

// EnglishListScreen: what the pupil's two homework lists share: a title bar
// whose menu button slides the list aside over the container's side menu
// (ShowMenuDelegate, held weakly; `flag` true while in place), two tabs (in
// time, overdue) with a marker under the chosen one, and a table of the
// tab's homework grouped by assignment: per group a header row (deadline
// and the teacher's message, text or voice) and a row per homework; the last
// group ends with the load-more row. A notice takes the table's place when
// the tab is empty or its request failed; a tap on it loads the tab again.
// The homework manager fetches the pages; HomeworkPagedList keeps them.
// The subclasses draw the rows and say what a row's tap and buttons do.
// Main thread only.

#include <memory>
#include <string>

#include "english/homework/HomeworkManager.h"
#include "english/homework/HomeworkPagedList.h"
#include "english/screens/cell/SVKESCell.h"
#include "english/screens/shell/MenuDelegates.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "english/screens/shell/EnglishMenuDrag.h"

class EnglishTitleBar;

class EnglishListScreen : public ui::ViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public OpenVideoDelegate,
                          public DoHomeWorkDelegate,
                          public ui::AlertViewDelegate,
                          public EnglishContentScreen {
 public:
  static constexpr const char* kInTimeTitle = "未截止";
  static constexpr const char* kOverdueTitle = "已截止";
  static constexpr const char* kLoadMore = "点击加载更多";
  static constexpr const char* kLoadingMore = "加载更多中...";
  static constexpr const char* kAllLoaded = "已经加载完全部";
  static constexpr const char* kNoInTime = "当前没有未截止的作业，去看看已截止的作业吧";
  static constexpr const char* kNoOverdue = "当前没有已截止的作业，去看看未截止的作业吧";
  static constexpr const char* kFailedNotice = "网络不可以用，请设置网络点击屏幕,重新加载";
  static constexpr const char* kTimeOut = "网络错误，请重试";
  static constexpr const char* kNoConnection = "无网络，请检查网络连接";
  static constexpr const char* kTips = "   老师留言:";
  static constexpr const char* kNoMessage = "无留言";
  static constexpr const char* kPlayingImage = "KEsound_status_normal";
  static constexpr const char* kRestingImage = "KEsound_status_press";

  explicit EnglishListScreen(HomeworkPagedList::Kind kind) : kind_(kind), list_(kind) {}

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Loads the current tab from its first page; may run before the view exists.
  void loading();
  // Reloads everything loaded so far on the current tab (after a submission).
  void requestAgain();
  void refresh();
  void refreshUnOverTime();
  void refreshOverTime();
  // The menu button: slides the list aside or back.
  void pressMenu();
  // Stops the teacher's voice message playing from this list.
  void stopTheVideo();

  void setMenuDelegate(std::weak_ptr<ShowMenuDelegate> delegate) override { delegate_ = std::move(delegate); }
  bool flag() const override { return flag_; }
  void setFlag(bool inPlace) override { flag_ = inPlace; }

  HomeworkTab status() const { return status_; }
  HomeworkPagedList::Kind kind() const { return kind_; }
  const HomeworkPagedList& pages() const { return list_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<EnglishTitleBar>& titleView() const { return titleView_; }
  const std::shared_ptr<ui::Button>& unOverTimeBtn() const { return unOverTimeBtn_; }
  const std::shared_ptr<ui::Button>& overTimeBtn() const { return overTimeBtn_; }
  const std::shared_ptr<ui::View>& tipsView() const { return tipsView_; }
  const std::shared_ptr<ui::Label>& tipsLabel() const { return tipsLabel_; }
  const std::shared_ptr<SVKESCell>& loadMoreCell() const { return loadMoreCell_; }
  const std::shared_ptr<ui::AlertView>& netAlert() const { return netAlert_; }

  // "yyyy-MM-dd HH:mm" (or the given pattern) of a deadline in milliseconds, device time.
  static std::string deadlineText(const rt::Json& endTime, const char* pattern = "yyyy-MM-dd HH:mm");
  // The initial height plus the height the text needs in the font, rounded up.
  static double validateTheHeightWithText(const std::string& text, double fontSize, double initialHeight);

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void openVideo(SVKESCell& cell) override;
  void toDo(SVKESCell& cell) override;
  void toCheck(SVKESCell& cell) override;
  void toReDo(SVKESCell& cell) override;

  // The side-menu drag's release: whether the list settles open (aside at
  // x 250), from where the drag began and last was and the list's left
  // edge. A drag to the right opens past a fifth of the width, any other
  // past two thirds; the finger's speed plays no part.
  static bool dragEndsOpen(double startX, double lastX, double x, double width);
  void handlePan(ui::PanGestureRecognizer& pan);
  const std::shared_ptr<ui::PanGestureRecognizer>& panRecognizer() const { return pan_; }

 protected:
  virtual std::string listTitle() const = 0;
  // Draws a work row of the current tab into a state-2 cell.
  virtual void drawWorkRow(SVKESCell& cell, const rt::Json& row) = 0;
  // The header row's height and its message's kind and text (-1 none, 0 text, 1 voice).
  virtual int messageType(const rt::Json& first) const = 0;
  virtual std::string messageText(const rt::Json& first) const = 0;
  virtual double plainHeaderHeight() const = 0;
  // A work row's tap after the audio stopped: true when it was handled
  // (opened something); otherwise the row expands or collapses.
  virtual bool openFromRow(const rt::Json& row) = 0;
  virtual void doRow(const rt::Json& row) = 0;
  virtual void checkRow(SVKESCell& cell, const rt::Json& row) = 0;
  virtual void reDoRow(const rt::Json& row) = 0;

  // The row of a cell's position in the current tab, or null.
  const rt::Json& rowOfCell(const SVKESCell& cell) const;
  void showAlert(const std::string& title, const std::string& message, const std::string& button);
  // Fetches and plays a voice on the button; a second press stops it.
  void playVoice(const std::shared_ptr<ui::Button>& button, const std::string& address);

 private:
  void request(const HomeworkPageRequest& page);
  void handle(const HomeworkPageRequest& page, const english::HomeworkPageOutcome& outcome);
  void loadNextPage();
  void showNotice(const std::string& text);
  void hideNotice();
  void placeMarker();

  HomeworkPagedList::Kind kind_;
  HomeworkPagedList list_;
  HomeworkTab status_ = HomeworkTab::InTime;
  bool flag_ = true;
  std::shared_ptr<ui::PanGestureRecognizer> pan_;
  EnglishMenuDrag menuDrag_;
  std::shared_ptr<EnglishTitleBar> titleView_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> unOverTimeBtn_;
  std::shared_ptr<ui::Button> overTimeBtn_;
  std::shared_ptr<ui::ImageView> arrowImage_;
  std::shared_ptr<ui::View> tipsView_;
  std::shared_ptr<ui::Label> tipsLabel_;
  std::shared_ptr<SVKESCell> loadMoreCell_;
  std::shared_ptr<ui::AlertView> netAlert_;
  std::weak_ptr<ui::Button> playingButton_;
  std::weak_ptr<ShowMenuDelegate> delegate_;
};

#pragma once

// SVFDFindViewController: the discover screen, the fourth tab's screen (its
// title set by the root screen). A grouped list of five rows: "朋友圈" with
// the count of pending notices (labNewComment, hidden at 0, from
// "newcomment_msg_notify"); "班级圈" and "热门话题"; "摇一摇" and "扫一扫".
// Each row pushes its screen, made by typed name, with the bottom bar hidden.
// "朋友圈" opens the friend-zone timeline.
//
// The "朋友圈" and "班级圈" rows carry what the new-item poller knows: a red
// dot while new posts exist and the newest poster's avatar, redrawn on
// "EVENT_NEW_FZMSG_NOTIFY". Opening either row sets the poller's count of
// that kind to 0 and posts the event with what remains, so the row's dot
// and the tab's go at once. Each appearance reads the poller and the notice
// store again, so the rows agree with them whatever notification was missed.
//
// Made with ui::ViewController::make<SVFDFindViewController>() (also by class
// name); owned by its tab's navigation controller. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "platform/ui/scroll/TableView.h"

namespace ui {
class ImageView;
class Label;
}

class SVFDFindViewController : public SVUIViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
 public:
  static constexpr const char* kFriendZoneTitle = "朋友圈";
  static constexpr const char* kTitle = "发现";
  static constexpr const char* kClassCircleType = "class";
  static constexpr const char* kClassCircleTitle = "班级圈";

  // Row titles and icon names by section.
  static const std::vector<std::vector<std::string>>& arrayList();
  static const std::vector<std::vector<std::string>>& imageList();

  ~SVFDFindViewController() override;
  std::string className() const override { return "SVFDFindViewController"; }
  // Builds the dots, the avatars and the count label and starts observing.
  void init() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  const std::shared_ptr<ui::TableView>& fdTableView() const { return fdTableView_; }
  const std::shared_ptr<ui::Label>& labNewComment() const { return labNewComment_; }
  const std::shared_ptr<ui::ImageView>& fzCircle() const { return fzCircle_; }
  const std::shared_ptr<ui::ImageView>& czCircle() const { return czCircle_; }
  const std::shared_ptr<ui::ImageView>& fzlastUserIcon() const { return fzlastUserIcon_; }
  const std::shared_ptr<ui::ImageView>& czlastUserIcon() const { return czlastUserIcon_; }
  // The pending count shown (hidden below 1).
  void fzNewMsgNotify(int count);
  // The dots and avatars from the poller's values.
  void onFriendZoneNewMsg();

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::optional<double> heightForFooterInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  // The screen of a row; null for a row that opens nothing.
  std::shared_ptr<ui::ViewController> screenForRow(const ui::IndexPath& indexPath) const;

  std::shared_ptr<ui::TableView> fdTableView_;
  std::shared_ptr<ui::Label> labNewComment_;
  std::shared_ptr<ui::ImageView> fzCircle_;
  std::shared_ptr<ui::ImageView> czCircle_;
  std::shared_ptr<ui::ImageView> fzlastUserIcon_;
  std::shared_ptr<ui::ImageView> czlastUserIcon_;
};

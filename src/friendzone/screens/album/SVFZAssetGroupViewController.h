#pragma once

// SVFZAssetGroupViewController: the picker's album list ("相片"), its root
// screen. On load it asks the library for the saved photos, then for every
// other album, and lists each album that has an item under the picker's
// filter (every album with showEmptyGroups); the end of a request that
// leaves the list empty puts the no-photo notice behind the table (taken
// away when a later request lists albums), and a refused library the
// access notice. A row pushes a new grid of its album.
// "取消" (with showCancelButton) tells the picker's
// assetPickerControllerDidCancel and closes the picker.
//
// The root of an SVFZAssetPickerController. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "platform/camera/AssetsLibrary.h"
#include "platform/ui/scroll/TableView.h"

class SVFZAssetPickerController;

class SVFZAssetGroupViewController : public SVUIViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
 public:
  std::string className() const override { return "SVFZAssetGroupViewController"; }
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  const std::vector<camera::AssetsGroup>& groups() const { return groups_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

  void setupGroup();
  void reloadData();
  void showNotAllowed();
  void dismiss();

  // ui::TableViewDataSource / ui::TableViewDelegate
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<SVFZAssetPickerController> picker() const;
  camera::AssetsFilter filter() const;
  void addGroup(const camera::AssetsGroup& group);
  // The padlock (optional), title and message stacked in the middle.
  std::shared_ptr<ui::View> noticeView(bool padlock, const std::string& title, double titleSize,
                                       const std::string& message, double messageSize, const ui::Color& color) const;

  std::vector<camera::AssetsGroup> groups_;
  std::shared_ptr<ui::TableView> tableView_;
  bool notAllowed_ = false;
};

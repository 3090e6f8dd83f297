#pragma once

// SVMSPhotoListViewController: "相册", one user's albums, one row each
// (SVPhotoListCell); a row opens the album's photos (SVMSPhotoViewController).
// The albums are asked for on the first appearance and, until a reply has
// come, on every later one; a pull asks again. A failure shows the alert
// "提示" with the error's text and keeps the rows.
//
// Made by its typed name (AlbumListInputs::kScreen); the opener sets userId.
// The manager (me::SpaceManager) makes the request. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"
#include "common/navigation/AlbumListInputs.h"
#include "common/views/SVFZEGOTableView.h"
#include "platform/ui/scroll/TableView.h"

class SVPohtoLists;

class SVMSPhotoListViewController : public SVUIViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public SVFZEGOTableViewDelegate,
                                    public AlbumListInputs {
 public:
  static inline const std::string kClassName = kScreen.className();
  static constexpr const char* kTitle = "相册";
  static constexpr double kRowHeight = 50;

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void doRequestPhotoList();

  const std::shared_ptr<SVPohtoLists>& dataSources() const { return dataSources_; }
  const std::shared_ptr<SVFZEGOTableView>& tableView() const { return tableView_; }

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  // No row is deleted here: a swipe offers no delete button.
  bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView& table, int direction) override;

 private:
  void doBack();

  std::shared_ptr<SVPohtoLists> dataSources_;
  std::shared_ptr<SVFZEGOTableView> tableView_;
};

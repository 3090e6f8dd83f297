#pragma once

// QVStoreViewController: the favourites ("收藏夹"): the user's favourite
// pictures in a grid of three per row and the drawing recordings in a list,
// one kind at a time under the bar's two-part switch ("图片" / "视频").
// Pictures are selected and deleted in edit mode; recordings are deleted,
// renamed and reordered. In browse mode (type kBrowse, the me tab) a picture
// opens the image browser and a recording plays in the drawing area's replay
// view; in pick-to-send mode (kSendToChat, the chat's more-panel) a tap asks
// whether to send the item to the open conversation, then posts
// kSendNotification with a copy of the favourite and pops. With any other
// type taps do nothing but the play icons. Every store change goes through
// me::FavouritesManager; "FAVARITE_CHANGE" reloads both lists.
//
// Made by name (FavoritesScreenInputs::kScreen) or with
// ui::ViewController::make<QVStoreViewController>(); pushed on a navigation
// controller. Main thread only.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/navigation/FavoritesScreenInputs.h"
#include "me/screens/favourites/QVVideoCell.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"

class Favorite;
class NavBarButtonItem;
class QVPicImageView;
namespace ui {
class Button;
class ImageView;
class View;
}  // namespace ui

class QVStoreViewController : public SVUIViewController,
                              public FavoritesScreenInputs,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::AlertViewDelegate,
                              public QVVideoCellDelegate {
 public:
  static constexpr const char* kChangeNotification = "FAVARITE_CHANGE";
  static constexpr const char* kSendNotification = "SVChatSendMediaMessage";
  static constexpr double kPictureRowHeight = 106;
  static constexpr int kColumns = 3;
  enum AlertTag { kDeletePictures = 0, kDeleteRecording = 1, kSendPicture = 2, kSendRecording = 3 };
  static constexpr const char* kEmptyNameMessage = "名字不能为空";

  QVStoreViewController();
  ~QVStoreViewController() override;
  std::string className() const override { return FavoritesScreenInputs::kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void setType(int value) { type = value; }
  // Reads both lists again from the store.
  void loadMyData();

  const std::vector<std::shared_ptr<Favorite>>& pictures() const { return pictures_; }
  const std::vector<std::shared_ptr<Favorite>>& recordings() const { return recordings_; }
  const std::shared_ptr<ui::TableView>& pictureTable() const { return pictureTable_; }
  const std::shared_ptr<ui::TableView>& recordingTable() const { return recordingTable_; }
  const std::shared_ptr<ui::ImageView>& nothingView() const { return nothingView_; }
  const std::shared_ptr<ui::Button>& pictureSwitch() const { return pictureSwitch_; }
  const std::shared_ptr<ui::Button>& recordingSwitch() const { return recordingSwitch_; }
  std::string rightButtonTitle() const { return rightTitle_; }
  std::shared_ptr<ui::Button> rightButton() const;
  bool showsRecordings() const { return showsRecordings_; }
  bool isEditingPictures() const { return pictureEditing_; }
  const std::set<int>& selectedPictures() const { return selected_; }
  // The picture square at a list position while its row is on screen.
  std::shared_ptr<QVPicImageView> pictureViewAt(int position);

  // The bar's switch and right button.
  void switchAction(bool recordings);
  void rightButtonClick();
  void picEditButtonClick();
  void videoEditButtonClick();
  // A tap on a picture square (its notification).
  void picImageViewTap(QVPicImageView& square);

  static std::string IntTimeToStr(int seconds);

  // Table data source and delegate, for both lists.
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool canMoveRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle editingStyle,
                          const ui::IndexPath& indexPath) override;
  void moveRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& from, const ui::IndexPath& to) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

  void videoCellPlay(QVVideoCell& cell) override;
  void videoCellBeganTitleEditing(QVVideoCell& cell) override;
  void videoCellRefusedEmptyTitle(QVVideoCell& cell) override;
  void videoCellChangedTitle(QVVideoCell& cell, const std::string& title) override;

 private:
  void popBack();
  void setRightTitle(const std::string& title);
  void showList();
  void showAlert(const std::string& title, const std::string& message, AlertTag tag,
                 const std::string& cancel, const std::string& confirm);
  void showEmptyNameNotice();
  // Ends the title editing under way; false (with the notice) while its text is empty.
  bool endTitleEditing();
  void openBrowser(int position);
  void playRecording(const Favorite& favourite);
  void send(const std::shared_ptr<Favorite>& favourite);
  void confirmPictureDeletion();

  std::vector<std::shared_ptr<Favorite>> pictures_;
  std::vector<std::shared_ptr<Favorite>> recordings_;
  std::set<int> selected_;
  bool pictureEditing_ = false;
  bool recordingEditing_ = false;
  bool showsRecordings_ = false;
  std::weak_ptr<QVVideoCell> editingCell_;
  int sendPosition_ = -1;
  int deletePosition_ = -1;
  std::string rightTitle_;
  std::shared_ptr<NavBarButtonItem> rightItem_;
  std::shared_ptr<ui::TableView> pictureTable_;
  std::shared_ptr<ui::TableView> recordingTable_;
  std::shared_ptr<ui::ImageView> nothingView_;
  std::shared_ptr<ui::Button> pictureSwitch_;
  std::shared_ptr<ui::Button> recordingSwitch_;
  std::weak_ptr<ui::View> replay_;
};

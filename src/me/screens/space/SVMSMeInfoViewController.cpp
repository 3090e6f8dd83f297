/*
 * Builds and drives one user's space page from a profile and a room, either cached or fetched.
 * viewDidLoad decides whether the page is the user's own, builds the table with its header and
 * footer, shows cached data or a waiting panel, then asks for fresh data. Cache and reply both go
 * into profile_ and room_ and reach the views through doReuqestRelodatas. Touches arrive by tag
 * and push other screens, open the avatar sheet or ask before a relation is deleted. The opener
 * must set userID before the view loads, because the own-page test and the first request both read
 * it.
 */
#include "me/screens/space/SVMSMeInfoViewController.h"

#include "common/navigation/AlbumListInputs.h"
#include "common/navigation/ClassListPageInputs.h"
#include "common/navigation/ConversationScreenInputs.h"
#include "common/navigation/QRCodePageInputs.h"
#include "common/navigation/VerifyScreenInputs.h"
#include "common/photo/SVFZPhotoView.h"
#include "common/photo/SVIMGPhoto.h"
#include "common/photo/SVIMGPhotoBrowser.h"
#include "foundation/model/profile/SVModelMeInfo.h"
#include "foundation/session/UserSession.h"
#include "me/manager/MeManager.h"
#include "me/screens/profile/SVMSMeInfoVC.h"
#include "me/screens/space/SVMSMeBlogViewController.h"
#include "me/screens/space/SVMSMesageViewController.h"
#include "me/screens/space/SVMSdetailCell.h"
#include "me/screens/space/SVMeFootView.h"
#include "me/screens/space/SVMeInfoHeaderView.h"
#include "me/space/SVModelRoomInfo.h"
#include "me/space/SpaceManager.h"
#include "me/space/SpaceText.h"
#include "platform/camera/CaptureSession.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"
#include "relations/manager/RelationReads.h"
#include "relations/manager/RelationsManager.h"
#include "relations/model/SVFriendModel.h"

namespace {

// One table row as a JSON object with the label under "KEY" and the text under "VALUE";
// cellForRowAtIndexPath hands it to SVMSdetailCell::setItems as it is.
rt::Json spaceRow(const char* key, rt::Json value) { return {{"KEY", key}, {"VALUE", std::move(value)}}; }

// Shared by the table's background and the section footers, so the gaps between sections blend
// into the area behind the rows.
const ui::Color kSpaceStrip = ui::Color::rgb255(235, 235, 241);

}  // namespace

// The observer is registered under the raw this pointer, which must not stay in the center after
// the page is gone.
SVMSMeInfoViewController::~SVMSMeInfoViewController() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

// The order matters: ownPage_ is needed to build the header and the footer, and both must exist
// before cached data or a reply is shown. The callbacks hold the page weakly, since the page owns
// the views that keep them and a strong capture would form a cycle.
void SVMSMeInfoViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVMSMeInfoViewController>();
  std::weak_ptr<SVMSMeInfoViewController> weak = self;
  // Placeholder rows give the table its final shape, one row and then two, before a profile is
  // there. doReuqestRelodatas rebuilds the same shape with real values.
  zoneArray_ = {{spaceRow("帐号 :", "")}, {spaceRow("手机 :", "-"), spaceRow("Email :", "-")}};
  rt::NotificationCenter::defaultCenter().addObserver(this, me::SpaceManager::kRoomCountChanged, nullptr,
                                                      [weak](const rt::Notification&) {
                                                        auto page = weak.lock();
                                                        // The header may not exist yet when the notification
                                                        // comes, because the observer is added before the
                                                        // header is made.
                                                        if (page && page->deaderView_) page->deaderView_->changeRoonCount();
                                                      });
  // Without a current user the id compares as an empty string, so a page opened for a non-empty
  // userID counts as someone else's.
  ownPage_ = UserSession::currentUserId().value_or("") == userID;
  setTitle(kOwnTitle);
  setBarTitle(kOwnTitle);
  setBarLeftTarget(self, &SVMSMeInfoViewController::doBack);

  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  // The height loses the same 64 that the top gains, so the table ends at the screen's lower edge:
  // on a screen 568 high it runs from 64 for 504 points.
  const ui::Rect frame = ui::RectMake(0, 64, screen.width(), screen.height() - 64);
  tableView_ = ui::TableView::create(frame, ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(kSpaceStrip);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));

  deaderView_ = std::make_shared<SVMeInfoHeaderView>();
  deaderView_->initWithFrame(ui::RectMake(0, 0, screen.width(), SVMeInfoHeaderView::kHeight), ownPage_);
  deaderView_->onTouch = [weak](long tag) {
    if (auto page = weak.lock()) page->headerTouched(tag);
  };
  tableView_->setTableHeaderView(deaderView_);
  footView_ = ui::View::make<SVMeFootView>(ui::RectMake(0, 0, screen.width(), SVMeFootView::kHeight));
  footView_->onTouch = [weak](long tag) {
    if (auto page = weak.lock()) page->footerTouched(tag);
  };
  // On the own page the short circuit skips both relation lookups and passes false, false.
  footView_->setItems(ownPage_, !ownPage_ && relations::RelationReads::isFriend(userID),
                      !ownPage_ && relations::RelationReads::isFamily(userID));
  tableView_->setTableFooterView(footView_);
  view()->addSubview(tableView_);
  markView()->setFrame(frame);

  // A cache hit fills both fields before the views are updated, because doReuqestRelodatas reads
  // the fields and takes no arguments. On a miss the waiting panel goes up until loadSpace ends
  // it.
  me::withSpaceManager([&](me::SpaceManager& manager) {
    auto cached = manager.cachedSpace(userID);
    if (cached.ok) {
      profile_ = cached.profile;
      room_ = cached.room;
      doReuqestRelodatas();
    } else {
      showWaitingWithTitle("加载中...", tableView_, true);
    }
  });
  // Runs after a cache hit too, so cached values are replaced by the reply. It must follow the
  // waiting panel: loadSpace may hide the panel at once, and a panel shown after that would stay
  // up.
  loadSpace();
  tableView_->reloadData();
}

// Also runs when another screen is pushed on top. The request is not cancelled here, so a reply
// that comes later still updates the page while it is alive.
void SVMSMeInfoViewController::viewWillDisappear(bool animated) {
  SVUIViewController::viewWillDisappear(animated);
  hide(true);
}

// Asks the space manager for profile and room. The reply holds the page weakly, so a page closed
// in the meantime is not kept alive and the reply is dropped.
void SVMSMeInfoViewController::loadSpace() {
  std::weak_ptr<SVMSMeInfoViewController> weak = self<SVMSMeInfoViewController>();
  const bool sent = me::withSpaceManager([&](me::SpaceManager& manager) {
    manager.loadSpace(userID, [weak](const me::SpaceManager::Result& result) {
      auto page = weak.lock();
      if (!page) return;
      page->hide(true);
      if (!result.ok) {
        page->showFailure(result.error);
        return;
      }
      // Both fields are replaced together, even if one of them is null; doReuqestRelodatas checks
      // each on its own.
      page->profile_ = result.profile;
      page->room_ = result.room;
      page->doReuqestRelodatas();
    });
  });
  // When no manager took the request no reply will come, so the waiting panel has to be removed
  // here.
  if (!sent) hide(true);
}

// The alert has no delegate, so neither button calls back into the page, and tag 100 stays apart
// from the delete alerts' tags 0 and 1.
void SVMSMeInfoViewController::showFailure(const std::string& error) {
  auto alert = ui::AlertView::create("请求失败", error, nullptr, "取消", {"确定"});
  alert->setTag(100);
  alert->show();
}

// Profile and room are handled independently: without a profile the title and rows stay as they
// are, and without a room the header keeps its counts.
void SVMSMeInfoViewController::doReuqestRelodatas() {
  if (profile_) {
    deaderView_->setItems(*profile_);
    // The suffix belongs to the second branch alone, since + binds tighter than ?:. A realName of
    // "A" gives "A的个人资料", while the own page keeps kOwnTitle.
    const std::string title = ownPage_ ? kOwnTitle : me::fieldText(profile_->realName) + "的个人资料";
    setTitle(title);
    setBarTitle(title);
    // The id passes through a whole number to plain decimal text, so 10023 is shown as "10023". A
    // missing id gives an empty value, not a zero.
    const rt::Json account =
        profile_->userId ? rt::Json(std::to_string(rt::longLongValue(*profile_->userId))) : rt::Json("");
    zoneArray_ = {{spaceRow("帐号 :", account)},
                  {spaceRow("手机 :", me::fieldText(profile_->phone)), spaceRow("Email :", me::fieldText(profile_->email))}};
    // The data source methods read zoneArray_ directly, so the reload has to follow its
    // replacement.
    tableView_->reloadData();
  }
  if (room_) deaderView_->setRoomItems(*room_);
}

// Each case that opens a screen puts it into next, and one push at the end serves them all; a null
// screen pushes nothing. Without a navigation controller the avatar touch is ignored as well.
void SVMSMeInfoViewController::headerTouched(long tag) {
  auto navigation = navigationController();
  if (!navigation) return;
  const std::string id = userID;
  std::shared_ptr<ui::ViewController> next;
  switch (tag) {
    case SVMeInfoHeaderView::kAvatarTag:
      if (ownPage_) {
        // The sheet is kept in a field so that actionSheetClickedButtonAtIndex can recognise it by
        // address.
        avatarSheet_ = ui::ActionSheet::create(
            "", std::static_pointer_cast<ui::ActionSheetDelegate>(self<SVMSMeInfoViewController>()), "取消", "",
            {"拍照", "从相册中选择"});
        avatarSheet_->showInView(view());
      } else {
        showAvatar();
      }
      return;
    case SVMeInfoHeaderView::kTabTag + 1: {
      auto blog = ui::ViewController::make<SVMSMeBlogViewController>();
      blog->userID = id;
      // May still be null if the tab is touched before the profile has come; the id is set in
      // either case.
      blog->userInfo = profile_;
      next = blog;
      break;
    }
    case SVMeInfoHeaderView::kTabTag + 2:
      next = ui::makeScreen(AlbumListInputs::kScreen, [&](AlbumListInputs& inputs) { inputs.userId = id; });
      break;
    case SVMeInfoHeaderView::kTabTag + 3: {
      auto board = ui::ViewController::make<SVMSMesageViewController>();
      board->setUserId(id);
      next = board;
      break;
    }
    case SVMeInfoHeaderView::kTabTag + 4:
      next = ui::makeScreen(ClassListPageInputs::kScreen, [&](ClassListPageInputs& inputs) { inputs.userId = id; });
      break;
    case SVMeInfoHeaderView::kQRTag: {
      auto profile = profile_;
      next = ui::makeScreen(QRCodePageInputs::kScreen, [&](QRCodePageInputs& inputs) {
        inputs.userId = id;
        // Before the profile has come the QR page gets the id alone, and its avatar and name
        // inputs keep their defaults.
        if (profile) {
          inputs.avatar = me::fieldText(profile->avatar);
          inputs.realName = me::fieldText(profile->realName);
        }
      });
      break;
    }
    default:
      return;
  }
  if (next) navigation->pushViewController(next, true);
}

// Does nothing until a profile is there, because the picture's address comes from it. The header's
// image view goes along as the photo's source view.
void SVMSMeInfoViewController::showAvatar() {
  if (!profile_) return;
  auto photo = std::make_shared<SVIMGPhoto>();
  photo->url = me::fieldText(profile_->avatar);
  photo->setSrcImageView(deaderView_->avatarView()->imageView());
  auto browser = ui::ViewController::make<SVIMGPhotoBrowser>();
  browser->setPhotos({photo});
  // The list holds this one photo, so 0 is its only valid index.
  browser->setCurrentPhotoIndex(0);
  browser->show(0);
}

void SVMSMeInfoViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long buttonIndex) {
  // Calls from a sheet other than the one last opened here, and the cancel button, end at this
  // check.
  if (&sheet != avatarSheet_.get() || buttonIndex == sheet.cancelButtonIndex()) return;
  // The choice is made by title, not by index, so this text must match the one given to the sheet
  // in headerTouched. Any other button that is not cancel goes on to the album.
  if (sheet.buttonTitleAtIndex(buttonIndex) == "拍照") {
    // Without a camera "拍照" does nothing.
    if (!camera::CaptureSession::cameraAvailable()) return;
    auto delegate = std::static_pointer_cast<CameraDelgate>(self<SVMSMeInfoViewController>());
    auto camera = ui::makeScreen(CameraScreenInputs::kScreen, [&](CameraScreenInputs& in) { in.delegate = delegate; });
    if (camera) presentViewController(camera, true);
    return;
  }
  auto& album = camera::PhotoLibrary::shared();
  if (!album.isAvailable()) return;
  std::weak_ptr<SVMSMeInfoViewController> weak = self<SVMSMeInfoViewController>();
  album.pickImage([weak](const std::shared_ptr<ui::Image>& picked) {
    // A null image, or a page that has gone while the picker was open, changes nothing. The
    // picture is cropped square as on the camera path.
    if (auto page = weak.lock(); page && picked) page->changeAvatar(SVMSMeInfoVC::squareCropped(picked));
  });
}

// Both camera callbacks end in the same method; the orientation is not used.
void SVMSMeInfoViewController::captureFinish(ui::ViewController& camera, const std::shared_ptr<ui::Image>& image, int) {
  didFinishedPickUpWithCameraViewController(camera, image);
}

void SVMSMeInfoViewController::didFinishedPickUpWithCameraViewController(ui::ViewController& camera,
                                                                        const std::shared_ptr<ui::Image>& image) {
  // A strong reference for the length of the call, so the page outlives the dismissal and
  // changeAvatar still has a valid object.
  auto keep = self<SVMSMeInfoViewController>();
  // The camera is closed before the image is checked, so it goes away even when no picture was
  // taken.
  camera.dismissViewControllerAnimated(true);
  if (image) changeAvatar(SVMSMeInfoVC::squareCropped(image));
}

// Kept as "<id>Avatar.jpg" and uploaded; the page shows nothing more.
void SVMSMeInfoViewController::changeAvatar(const std::shared_ptr<ui::Image>& picked) {
  // The callback ignores its result, so success and failure look alike on this page.
  if (auto manager = me::MeManager::current()) manager->changeAvatar(picked, [](const me::MeResult&) {});
}

// The navigation controller is checked inside the cases that push a screen; the delete cases show
// an alert and work without one.
void SVMSMeInfoViewController::footerTouched(long tag) {
  auto navigation = navigationController();
  switch (tag) {
    case SVMeFootView::kSend: {
      if (!navigation) return;
      // The chat partner is built from what the page knows. The id string becomes a number, "1024"
      // turning into 1024, and name and avatar stay empty until the profile has come.
      auto person = SVFriendModel::createWithDictionary(
          {{"userId", rt::longLongValue(rt::Json(userID))},
           {"userName", profile_ ? me::fieldText(profile_->realName) : std::string()},
           {"avatar", profile_ ? me::fieldText(profile_->avatar) : std::string()}});
      auto chat = ui::makeScreen(ConversationScreenInputs::kScreen, [&](ConversationScreenInputs& inputs) {
        inputs.chatType = ConversationKind::Person;
        inputs.chatModel = ConversationScreenInputs::kTargetFromId;
        inputs.toUserInfo = person;
      });
      if (chat) navigation->pushViewController(chat, true);
      return;
    }
    case SVMeFootView::kAdd: {
      if (!navigation) return;
      // Before the profile has come the request still names the shown user.
      std::shared_ptr<SVModel> target = profile_;
      if (!target) target = SVModelMeInfo::createWithDictionary({{"userId", userID}});
      auto verify = ui::makeScreen(VerifyScreenInputs::kScreen, [&](VerifyScreenInputs& inputs) {
        inputs.setAddRelationType(VerifyScreenInputs::kAddFriend);
        inputs.setSourceInfo(target);
      });
      if (verify) navigation->pushViewController(verify, true);
      return;
    }
    case SVMeFootView::kDeleteFriend:
    case SVMeFootView::kDeleteFamily: {
      const bool family = tag == SVMeFootView::kDeleteFamily;
      auto alert = ui::AlertView::create("提示", family ? "您确定要删除此家人吗？" : "您确定要删除此好友吗？",
                                         std::static_pointer_cast<ui::AlertViewDelegate>(self<SVMSMeInfoViewController>()),
                                         "取消", {"确定"});
      // The tag carries the chosen relation over to alertViewWillDismissWithButtonIndex, which
      // runs after this method has ended.
      alert->setTag(family ? kDeleteFamilyAlert : kDeleteFriendAlert);
      alert->show();
      return;
    }
    default:
      return;
  }
}

void SVMSMeInfoViewController::alertViewWillDismissWithButtonIndex(ui::AlertView& alert, long buttonIndex) {
  // Index 0 is "取消" and index 1 is "确定", so a deletion starts only on the confirming button.
  if (buttonIndex != 1) return;
  if (alert.tag() == kDeleteFriendAlert) deleteFriend();
  if (alert.tag() == kDeleteFamilyAlert) deleteFamily();
}

// Deletes the friend relation and adjusts the footer once the reply is there. The id is copied
// into the callback, so the check after the reply uses the same user as the request.
void SVMSMeInfoViewController::deleteFriend() {
  std::weak_ptr<SVMSMeInfoViewController> weak = self<SVMSMeInfoViewController>();
  const std::string id = userID;
  relations::withRelationsManager([&](relations::RelationsManager& manager) {
    manager.deleteFriend(rt::Json(id), [weak, id](const relations::RelationsManager::Result& result) {
      auto page = weak.lock();
      if (!page) return;
      if (!result.ok) {
        page->showFailure(result.error);
        return;
      }
      // A person can be friend and family at once. If the family relation remains, the page stays
      // open with a message; otherwise it tries to leave. In upData 0 names the deleted friend
      // relation, and the flag tells whether the other relation is still there.
      if (relations::RelationReads::isFamily(id)) {
        page->footView_->upData(0, true);
        page->showErrorWithTitle("删除好友成功", true);
        return;
      }
      page->footView_->upData(0, false);
      page->leave();
    });
  });
}

// The mirror of deleteFriend: upData gets 1 for the family relation, and the remaining relation to
// check is friendship. unbindFamily takes the id twice, once alone and once under "userId".
void SVMSMeInfoViewController::deleteFamily() {
  std::weak_ptr<SVMSMeInfoViewController> weak = self<SVMSMeInfoViewController>();
  const std::string id = userID;
  relations::withRelationsManager([&](relations::RelationsManager& manager) {
    manager.unbindFamily(rt::Json(id), rt::Json{{"userId", id}}, [weak, id](const relations::RelationsManager::Result& result) {
      auto page = weak.lock();
      if (!page) return;
      if (!result.ok) {
        page->showFailure(result.error);
        return;
      }
      if (relations::RelationReads::isFriend(id)) {
        page->showErrorWithTitle("删除家人成功", true);
        page->footView_->upData(1, true);
        return;
      }
      page->footView_->upData(1, false);
      page->leave();
    });
  });
}

// Runs after the last relation is gone and skips the chat below this page. With a stack of list,
// chat, this page, the entry at 3 - 2 = 1 is the chat and the pop goes to entry 0, the list. With
// anything else below, the page stays open.
void SVMSMeInfoViewController::leave() {
  auto navigation = navigationController();
  // The reply may come when another screen already lies on top, and popping then would take that
  // screen away too.
  if (!navigation || navigation->topViewController().get() != this) return;
  const auto& stack = navigation->viewControllers();
  // Also guards the unsigned subtractions below, which would wrap around on a shorter stack.
  if (stack.size() < 3) return;
  const auto& below = stack[stack.size() - 2];
  if (below->className() != ConversationScreenInputs::kClassName) return;
  navigation->popToViewController(stack[stack.size() - 3], true);
}

void SVMSMeInfoViewController::doBack() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int SVMSMeInfoViewController::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<int>(zoneArray_.size());
}

int SVMSMeInfoViewController::numberOfRowsInSection(ui::TableView&, int section) {
  // The sign is tested before the cast, because a negative section would turn into a huge index.
  return section >= 0 && static_cast<size_t>(section) < zoneArray_.size()
             ? static_cast<int>(zoneArray_[static_cast<size_t>(section)].size())
             : 0;
}

std::shared_ptr<ui::TableViewCell> SVMSMeInfoViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                   const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVMSdetailCell>(
      tableView.dequeueReusableCellWithIdentifier(SVMSdetailCell::kReuseIdentifier));
  if (!cell) cell = ui::TableViewCell::make<SVMSdetailCell>(ui::TableViewCellStyle::Default, SVMSdetailCell::kReuseIdentifier);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // at() throws outside the range. The indexes fit because the section and row counts come from
  // the same zoneArray_, which is reloaded whenever it is replaced.
  cell->setItems(zoneArray_.at(static_cast<size_t>(indexPath.section)).at(static_cast<size_t>(indexPath.row)));
  return cell;
}

// Must agree with the height of the strip made in viewForFooterInSection.
std::optional<double> SVMSMeInfoViewController::heightForFooterInSection(ui::TableView&, int) { return 20; }

std::shared_ptr<ui::View> SVMSMeInfoViewController::viewForFooterInSection(ui::TableView&, int) {
  auto strip = ui::View::create(ui::RectMake(0, 0, 320, 20));
  strip->setBackgroundColor(kSpaceStrip);
  return strip;
}

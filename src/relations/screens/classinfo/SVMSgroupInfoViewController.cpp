/*
 * Shows one class or group and lets the user join it, leave it, list its members or show its code.
 * viewDidLoad() builds the views without data, viewWillAppear() asks for the record, and the reply
 * is stored in the search data controller, where info() finds it. loading_ prevents a second
 * request for the record while one is out. A join, or the quitting of a group, pressed too early
 * is noted in pending_ and resumed by finishRequestDatas(). Quitting runs from an alert to the
 * relations manager, whose result closes the page.
 */
#include "relations/screens/classinfo/SVMSgroupInfoViewController.h"

#include <fmt/format.h>

#include "common/alerts/SVMessage.h"
#include "common/navigation/QRCodePageInputs.h"
#include "common/photo/SVFZPhotoView.h"
#include "common/photo/SVIMGPhoto.h"
#include "common/photo/SVIMGPhotoBrowser.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "platform/ui/views/Screen.h"
#include "relations/legacy/SVVerifyRequest.h"
#include "relations/manager/RelationsManager.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/screens/classinfo/SVMSClassMemberShowController.h"
#include "relations/screens/verify/SVURVerifyViewController.h"
#include "relations/search/SVURSearchRelationDataController.h"
#include "request/core/SVRequestConnection.h"

namespace {

// The callbacks tell replies apart by these numbers, so they must equal the types the search data
// controller gives its requests: 108 and 118 bring the record, 113 answers a direct join.
constexpr std::int32_t kInfoClassType = 108;
constexpr std::int32_t kInfoGroupType = 118;
constexpr std::int32_t kInfoJoinType = 113;
// The count labels get tags 5 and 6, apart from the button tags 0 and 1, so a search by tag in the
// button row cannot return a button in place of a label.
constexpr long kInfoCountTagBase = 5;
const ui::Color kInfoRed = ui::Color::rgb255(226, 56, 56);

// The layout of the page's views (the banner, the card, the button row, the
// table and the two buttons), in the scroll view's coordinates.
const ui::Rect kInfoBannerFrame = ui::RectMake(0, 0, 320, 120);
// The avatar reaches from y 95 to 145 and so hangs 25 points below the banner, which ends at 120.
const ui::Rect kInfoAvatarFrame = ui::RectMake(15, 95, 50, 50);
const ui::Rect kInfoNameFrame = ui::RectMake(75, 135, 200, 20);
const ui::Rect kInfoDetailFrame = ui::RectMake(75, 157, 200, 16);
const ui::Rect kInfoCodeFrame = ui::RectMake(280, 135, 30, 30);
const ui::Rect kInfoButtonRowFrame = ui::RectMake(0, 185, 320, 45);
const ui::Rect kInfoTableFrame = ui::RectMake(0, 240, 320, 74);
const ui::Rect kInfoJoinFrame = ui::RectMake(20, 0, 280, 40);
constexpr double kInfoQuitGap = 12;

// An unset field reads as an empty string, so labels can be filled without a check.
std::string infoText(const SVField& field) { return field ? rt::stringValue(*field) : std::string(); }

}  // namespace

// The delegate is cleared first, so that cancelling cannot call back into the page while it is
// being destroyed.
SVMSgroupInfoViewController::~SVMSgroupInfoViewController() {
  if (searchDataControl_) {
    searchDataControl_->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
    searchDataControl_->cancelRequests();
  }
}

void SVMSgroupInfoViewController::init() {
  SVUIViewController::init();
  searchDataControl_ = SVURSearchRelationDataController::create();
}

// Null until a record has arrived; callers have to check.
std::shared_ptr<SVModelClassInfo> SVMSgroupInfoViewController::info() const { return searchDataControl_->modelss(); }

// Compares the ids as numbers, so an owner sent as the number 42 matches the user id "42". An
// empty owner is ruled out separately, so it cannot match through its numeric value. The answer is
// false while no record is loaded or nobody is logged in.
bool SVMSgroupInfoViewController::isOwner() const {
  auto loaded = info();
  const auto me = UserSession::currentUserId();
  if (!loaded || !loaded->owner || !me || me->empty()) return false;
  return rt::longLongValue(*loaded->owner) == rt::longLongValue(rt::Json(*me)) &&
         !rt::stringValue(*loaded->owner).empty();
}

void SVMSgroupInfoViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVMSgroupInfoViewController>();
  searchDataControl_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(self));
  setBarTitle(title());
  setBarLeftTarget(self, &SVMSgroupInfoViewController::goBack);
  view()->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  backGroundScrollView_ = ui::View::make<ui::ScrollView>(ui::RectMake(0, 64, screen.width(), screen.height() - 64));
  // Touches on the avatar, the code and the button row are off until showInfo() turns them on. The
  // join and quit buttons lie outside this view and answer at once, which is why they need
  // pending_.
  backGroundScrollView_->setUserInteractionEnabled(false);
  view()->addSubview(backGroundScrollView_);
  buildHeader();
  buildButtonRow();
  buildActions();
  // Needs the table made by buildActions(), so it comes last. The table ends at 240 + 74 = 314,
  // which gives a content height of 334.
  backGroundScrollView_->setContentSize({screen.width(), tableView_->frame().maxY() + 20});
}

void SVMSgroupInfoViewController::buildHeader() {
  auto self = this->self<SVMSgroupInfoViewController>();
  topImageView_ = ui::ImageView::create(
      ui::Image::named(type == kClass ? "addFriend_classTop.png" : "addFriend_qunTop.png"));
  topImageView_->setFrame(kInfoBannerFrame);
  backGroundScrollView_->addSubview(topImageView_);

  const ui::Rect at = kInfoAvatarFrame;
  // The white container is 1.5 points larger than the avatar on each side and so forms its border:
  // it sits at (13.5, 93.5) and is 53 wide, and the photo at (1.5, 1.5) inside it lands on (15,
  // 95) again.
  headContainer_ = ui::View::create(ui::RectMake(at.minX() - 1.5, at.minY() - 1.5, at.width() + 3, at.height() + 3));
  headContainer_->setBackgroundColor(ui::Color::whiteColor());
  headContainer_->layer().setCornerRadius(9);
  backGroundScrollView_->addSubview(headContainer_);
  headImageView_ = ui::View::make<SVFZPhotoView>(ui::RectMake(1.5, 1.5, 50, 50));
  headImageView_->layer().setCornerRadius(9);
  headImageView_->setClipsToBounds(true);
  auto head = ui::Button::create(headImageView_->bounds());
  // The page owns its buttons, so the handlers hold the page weakly; a strong capture would make a
  // cycle that keeps both alive.
  head->addTarget(this, [weak = std::weak_ptr(self)](ui::Control&) {
    if (auto page = weak.lock()) page->clickHead();
  }, ui::ControlEventTouchUpInside);
  headImageView_->addSubview(head);
  headContainer_->addSubview(headImageView_);

  nameLabel_ = ui::Label::create(kInfoNameFrame);
  nameLabel_->setFont(ui::Font::boldSystemFont(16));
  backGroundScrollView_->addSubview(nameLabel_);
  detailLabel_ = ui::Label::create(kInfoDetailFrame);
  detailLabel_->setFont(ui::Font::systemFont(13));
  detailLabel_->setTextColor(ui::Color::gray());
  backGroundScrollView_->addSubview(detailLabel_);
  codeButton_ = ui::Button::create(kInfoCodeFrame);
  codeButton_->setImage(ui::Image::named("classzone_erweima_normal"), ui::ControlStateNormal);
  codeButton_->addTarget(this, [weak = std::weak_ptr(self)](ui::Control&) {
    if (auto page = weak.lock()) page->clickTwoDimensionCode();
  }, ui::ControlEventTouchUpInside);
  backGroundScrollView_->addSubview(codeButton_);
}

void SVMSgroupInfoViewController::buildButtonRow() {
  auto self = this->self<SVMSgroupInfoViewController>();
  buttonBackView_ = ui::View::create(kInfoButtonRowFrame);
  backGroundScrollView_->addSubview(buttonBackView_);
  const std::vector<std::string> titles{"说说", type == kClass ? "班级成员" : "群成员"};
  // The buttons share the screen width equally: two titles on a 320-point screen give 160 each.
  const double width = ui::Screen::mainScreen().bounds().width() / static_cast<double>(titles.size());
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const bool last = i + 1 == titles.size();
    auto button = ui::Button::create(ui::RectMake(static_cast<double>(i) * width, 0, width, 45));
    button->setBackgroundImage(ui::Image::named(last ? "right_normal.png" : "left_normal.png")->stretchableImage(5, 5),
                               ui::ControlStateNormal);
    button->setBackgroundImage(ui::Image::named(last ? "right_push.png" : "left_push.png")->stretchableImage(5, 5),
                               ui::ControlStateHighlighted);
    // The index serves as the tag that clickButton() receives, so the order of titles is tied to
    // the test made there.
    button->setTag(static_cast<long>(i));
    auto title = ui::Label::create(ui::RectMake(0, 20, width, 25));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setFont(ui::Font::boldSystemFont(14));
    title->setBackgroundColor(ui::Color::clear());
    title->setText(titles[i]);
    button->addSubview(title);
    auto count = ui::Label::create(ui::RectMake(0, 5, width, 20));
    count->setTextAlignment(ui::TextAlignment::Center);
    count->setFont(ui::Font::boldSystemFont(11));
    count->setTextColor(ui::Color::rgb255(47, 92, 183));
    count->setBackgroundColor(ui::Color::clear());
    count->setText("-");
    // showInfo() finds the member count by the base plus 1, which is the second title's label.
    count->setTag(kInfoCountTagBase + static_cast<long>(i));
    button->addSubview(count);
    button->addTarget(this, [weak = std::weak_ptr(self)](ui::Control& control) {
      if (auto page = weak.lock()) page->clickButton(control.tag());
    }, ui::ControlEventTouchUpInside);
    buttonBackView_->addSubview(button);
  }
}

void SVMSgroupInfoViewController::buildActions() {
  auto self = this->self<SVMSgroupInfoViewController>();
  tableView_ = ui::TableView::create(kInfoTableFrame, ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::whiteColor());
  tableView_->setScrollEnabled(false);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  tableView_->setSectionIndexBackgroundColor(ui::Color::clear());
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  backGroundScrollView_->addSubview(tableView_);

  // The two action buttons sit on the page itself, below the table.
  ui::Rect joinFrame = kInfoJoinFrame;
  // The table's frame is in scroll view coordinates and the button's in the page's, so the scroll
  // view's top is added: 64 + 314 + 13 = 391. The quit button follows at 391 + 40 + 12 = 443.
  joinFrame.origin.y = backGroundScrollView_->frame().minY() + tableView_->frame().maxY() + 13;
  addClassButton_ = ui::Button::create(joinFrame);
  addClassButton_->setBackgroundImage(ui::Image::named("addFriend_bnt_normal.png"), ui::ControlStateNormal);
  addClassButton_->setTitle(type == kClass ? "申请加入班级" : "申请加入群", ui::ControlStateNormal);
  addClassButton_->addTarget(this, [weak = std::weak_ptr(self)](ui::Control&) {
    if (auto page = weak.lock()) page->clickAddClass();
  }, ui::ControlEventTouchUpInside);
  view()->addSubview(addClassButton_);

  quitGroupButton_ = ui::Button::create(
      ui::RectMake(joinFrame.minX(), joinFrame.maxY() + kInfoQuitGap, joinFrame.width(), joinFrame.height()));
  quitGroupButton_->setBackgroundImage(ui::Image::named("accounttuichu_push"), ui::ControlStateHighlighted);
  quitGroupButton_->setTitle(type == kClass ? "退出班级" : "退出群", ui::ControlStateNormal);
  quitGroupButton_->setTitleColor(kInfoRed, ui::ControlStateNormal);
  quitGroupButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateHighlighted);
  if (type == kClass) {
    quitGroupButton_->setBackgroundImage(ui::Image::named("accounttuichu_push.png"), ui::ControlStateHighlighted);
  }
  quitGroupButton_->addTarget(this, [weak = std::weak_ptr(self)](ui::Control&) {
    if (auto page = weak.lock()) page->clickQuitGroupButton();
  }, ui::ControlEventTouchUpInside);
  view()->addSubview(quitGroupButton_);
}

void SVMSgroupInfoViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  // Filled before the reload below. The row needs just this title and groupId, so it shows before
  // the record arrives.
  rowTitles_ = {type == kClass ? "班级 ID:" : "群 ID:"};
  // Returning from a pushed page keeps the loaded record; after a failed load the next appearance
  // tries again.
  if (!info() && !loading_) loadInfo();
  tableView_->reloadData();
}

void SVMSgroupInfoViewController::viewWillDisappear(bool animated) {
  SVUIViewController::viewWillDisappear(animated);
  // True when the page itself is being removed. When another page is pushed on top, the request
  // goes on and its reply is still taken.
  if (isMovingFromParentViewController()) {
    searchDataControl_->cancelRequests();
    loading_ = false;
  }
}

void SVMSgroupInfoViewController::goBack() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVMSgroupInfoViewController::loadInfo() {
  // Set before the request is sent, so that a reply arriving at once finds it true and its reset
  // to false is not overwritten. Both callbacks take the waiting panel down.
  loading_ = true;
  showWaitingWithTitle(kLoading, markView(), true);
  if (type == kClass) {
    searchDataControl_->doRequestSearchClassByClassId(groupId);
  } else {
    searchDataControl_->doRequestSearchGroupInfoByGroupId(groupId);
  }
}

// The record must already be stored in the data controller, because isOwner() below reads it
// through info() and not from the argument.
void SVMSgroupInfoViewController::showInfo(const SVModelClassInfo& loaded) {
  const std::string name = infoText(loaded.className_);
  setTitle(name);
  setBarTitle(name);
  backGroundScrollView_->setUserInteractionEnabled(true);
  // Without an avatar the picture stays as it is.
  if (loaded.classAvatar) headImageView_->setImageURLForURL(infoText(loaded.classAvatar));
  nameLabel_->setText(name);
  // The cast gives null if the tag is not found on a label, hence the checks before the count is
  // set.
  auto count = std::dynamic_pointer_cast<ui::Label>(buttonBackView_->viewWithTag(kInfoCountTagBase + 1));
  if (type == kClass) {
    auto school = loaded.schoolModel();
    // A class without a school, or a school without a name, clears the line; a group without an
    // owner name shows the bare prefix.
    detailLabel_->setText(school && school->schoolName ? rt::stringValue(*school->schoolName) : "");
    if (count) count->setText(infoText(loaded.classMemberNum));
  } else {
    detailLabel_->setText(fmt::format("创建者:{}", infoText(loaded.ownerName)));
    if (count) count->setText(infoText(loaded.memberCount));
  }
  if (isOwner()) {
    quitGroupButton_->setTitle("解散群", ui::ControlStateNormal);
    quitGroupButton_->setTitleColor(kInfoRed, ui::ControlStateNormal);
    quitGroupButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateHighlighted);
    quitGroupButton_->setBackgroundImage(ui::Image::named("accounttuichu_push.png"), ui::ControlStateHighlighted);
  }
}

void SVMSgroupInfoViewController::clickHead() {
  auto loaded = info();
  // The picture's address comes from the record, so without one there is nothing to open.
  if (!loaded) return;
  auto photo = std::make_shared<SVIMGPhoto>();
  photo->url = infoText(loaded->classAvatar);
  photo->setSrcImageView(headImageView_->imageView());
  auto browser = ui::ViewController::make<SVIMGPhotoBrowser>();
  browser->setPhotos({photo});
  browser->setCurrentPhotoIndex(0);
  browser->show(0);
}

void SVMSgroupInfoViewController::clickTwoDimensionCode() {
  auto loaded = info();
  // The code page needs groupId alone; name and avatar stay empty if no record is there. The
  // callback captures by reference and so must have run before this method returns.
  auto page = ui::makeScreen(QRCodePageInputs::kScreen, [&](QRCodePageInputs& inputs) {
    inputs.userId = groupId;
    inputs.avatar = loaded ? infoText(loaded->classAvatar) : "";
    inputs.realName = loaded ? infoText(loaded->className_) : "";
    inputs.type = type == kClass ? QRCodePageInputs::kClassCard : QRCodePageInputs::kGroupCard;
  });
  auto navigation = navigationController();
  if (!page || !navigation) return;
  navigation->pushViewController(page, true);
}

void SVMSgroupInfoViewController::clickButton(long tag) {
  if (tag != 1) return;
  auto members = ui::ViewController::make<SVMSClassMemberShowController>();
  members->groupId = groupId;
  // The member page has its own coding, 1 for a class and 0 for a group, so the value is
  // translated and not copied. Both fields are set before the push because that page reads type
  // when its view loads.
  members->type = type == kClass ? 1 : 0;
  if (auto navigation = navigationController()) navigation->pushViewController(members, true);
}

void SVMSgroupInfoViewController::clickAddClass() {
  // join() needs the record for the group's joining rule and for the verification page. If a load
  // is already out, the wish is just noted. pending_ holds one wish, so a later press on quit
  // replaces a waiting join.
  if (!info()) {
    pending_ = Pending::Join;
    if (!loading_) loadInfo();
    return;
  }
  join();
}

void SVMSgroupInfoViewController::join() {
  auto loaded = info();
  if (!loaded) return;
  auto verify = ui::ViewController::make<SVURVerifyViewController>();
  if (type == kClass) {
    verify->setAddRelationType(SVURVerifyViewController::kJoinClass);
    verify->setSourceInfo(loaded);
  } else {
    // An unset rule counts as 0 and joins directly, 2 goes through the verification page, and
    // other values, such as 1, end here without action.
    const int rule = loaded->qunType ? rt::intValue(*loaded->qunType) : 0;
    if (rule == 0) {
      showWaitingWithTitle(kLoading, markView(), true);
      // The reply comes back to finishRequestDatas() as type 113, where the panel is hidden and
      // the success message shown.
      searchDataControl_->joinGroupWithGroupId(rt::intValue(rt::Json(groupId)), std::nullopt, nullptr);
      return;
    }
    if (rule != 2) return;
    // The verification page sends a group join by the group's id.
    verify->setAddRelationType(SVURVerifyViewController::kJoinGroup);
    verify->setSourceInfo(SVModelGroupInfo::createWithDictionary(
        {{"groupId", groupId}, {"groupName", infoText(loaded->className_)}, {"groupAvatar", infoText(loaded->classAvatar)}}));
  }
  if (auto navigation = navigationController()) navigation->pushViewController(verify, true);
}

void SVMSgroupInfoViewController::clickQuitGroupButton() {
  // For a group the question and the request depend on who owns it, so the record has to be loaded
  // first. A class can be left without it.
  if (type != kClass && !info()) {
    pending_ = Pending::Quit;
    if (!loading_) loadInfo();
    return;
  }
  askToQuit();
}

void SVMSgroupInfoViewController::askToQuit() {
  std::string message = "确定退出此群?";
  if (type == kClass) {
    message = "确定退出此班级?";
  } else if (isOwner()) {
    message = "确定要解散群";
  }
  SVMessage::showDeviceSelectWithTag(kQuitAlertTag, "提示", {}, message,
                                     std::static_pointer_cast<ui::AlertViewDelegate>(self<SVMSgroupInfoViewController>()));
}

void SVMSgroupInfoViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
  // Index 1 is the confirming button; another index leaves the membership as it is.
  if (alert.tag() == kQuitAlertTag && buttonIndex == 1) quit();
}

void SVMSgroupInfoViewController::quit() {
  showWaitingWithTitle(kLoading, markView(), true);
  const bool isClass = type == kClass;
  // Worked out before the request and copied into the callback, so the success text fits what was
  // asked even if the record changes in the meantime.
  const std::string message = isClass ? "退出班级成功" : isOwner() ? "解散群成功" : "退出群成功";
  std::weak_ptr<SVMSgroupInfoViewController> weak = self<SVMSgroupInfoViewController>();
  const bool asked = relations::withRelationsManager([&](relations::RelationsManager& manager) {
    // The third argument is true just for the owner of a group, matching the dissolve wording of
    // the question and the success message.
    manager.leaveClassOrGroup(groupId, isClass, !isClass && isOwner(),
                              [weak, message, isClass](const relations::RelationsManager::Result& result) {
                                // The user may have left the page before the result comes; the
                                // lock then fails and no panel or alert is shown. While the
                                // callback runs, page keeps the object alive, even after
                                // leaveWithPanel() has popped it.
                                auto page = weak.lock();
                                if (!page) return;
                                page->hide(true);
                                if (!result.ok) {
                                  SVMessage::showDeviceSelectWithTag(kFailureAlertTag, kFailedTitle, {}, result.error,
                                                                     nullptr);
                                  return;
                                }
                                page->leaveWithPanel(message);
                                if (isClass) {
                                  rt::NotificationCenter::defaultCenter().postNotificationName(kClassQuitNotification);
                                }
                              });
  });
  // If the request could not be handed to a manager, no result will come to hide the waiting
  // panel, so it is hidden here.
  if (!asked) hide(true);
}

void SVMSgroupInfoViewController::leaveWithPanel(const std::string& message) {
  // Success texts go through showErrorWithTitle() as well, so its use here does not mean a
  // failure.
  showErrorWithTitle(message, true);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVMSgroupInfoViewController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                     const rt::Json& userInfo, const RequestResult& result) {
  (void)userInfo;
  // Comes before the request is looked at, so the waiting panel goes away for replies of other
  // types too.
  hide(true);
  if (!request) return;
  switch (request->type()) {
    case kInfoClassType:
    case kInfoGroupType: {
      loading_ = false;
      auto loaded = info();
      // The data controller may have stored the record already; if not, it is taken from the
      // result. Storing it before showInfo() lets info() and isOwner() see it from there on.
      if (!loaded) loaded = result.objectAs<SVModelClassInfo>();
      if (!loaded) return;
      searchDataControl_->setModelss(loaded);
      showInfo(*loaded);
      // Copied and cleared before the action runs, so the wish is carried out once. It comes after
      // the record is stored, because join() returns without effect when info() is null.
      const Pending pending = pending_;
      pending_ = Pending::None;
      if (pending == Pending::Join) join();
      if (pending == Pending::Quit) askToQuit();
      break;
    }
    case kInfoJoinType:
      showErrorWithTitle("申请加入群成功", true);
      SVVerifyRequest::shareVerifyRequest()->reloadAllGroupInfoExceptFriendAndFamily();
      break;
    default:
      break;
  }
}

void SVMSgroupInfoViewController::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                     const rt::Json& userInfo,
                                                     const std::optional<rt::Status>& error) {
  (void)userInfo;
  hide(true);
  // A failed load drops the waiting wish and allows a new attempt. A failed join leaves both
  // fields alone, since it says nothing about the record.
  if (request && (request->type() == kInfoClassType || request->type() == kInfoGroupType)) {
    loading_ = false;
    pending_ = Pending::None;
  }
  // The text is the status's domain, or empty when the failure came without a status.
  SVMessage::showDeviceSelectWithTag(kFailureAlertTag, kFailedTitle, {}, error ? error->domain() : std::string(),
                                     nullptr);
}

int SVMSgroupInfoViewController::numberOfRowsInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  // Zero until viewWillAppear() fills the titles, then one.
  return static_cast<int>(rowTitles_.size());
}

std::shared_ptr<ui::TableViewCell> SVMSgroupInfoViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                      const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier("detailCell");
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, "detailCell");
  cell->textLabel()->setText(rowTitles_.at(static_cast<std::size_t>(indexPath.row)));
  cell->textLabel()->setHighlightedTextColor(ui::Color::black());
  // The id is the groupId the page was opened with, not one from the record, so it is right before
  // loading too.
  cell->detailTextLabel()->setText(groupId);
  cell->detailTextLabel()->setHighlightedTextColor(ui::Color::black());
  return cell;
}

std::optional<double> SVMSgroupInfoViewController::heightForHeaderInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  // The table is 74 points high and does not scroll: this header takes 30 and leaves 44 for the
  // single row.
  return 30.0;
}

std::shared_ptr<ui::View> SVMSgroupInfoViewController::viewForHeaderInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  auto header = ui::View::create(ui::RectMake(0, 0, 320, 30));
  header->setBackgroundColor(ui::Color::clear());
  return header;
}

void SVMSgroupInfoViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // The row leads nowhere; the tap just has its highlight removed.
  tableView.deselectRowAtIndexPath(indexPath, true);
}

/*
 * Builds a form with a message field and, for a person, family and friend rows, then turns the
 * choice into one request. viewDidLoad fills two parallel arrays of relation codes and names for
 * the table that slides up when the family row is tapped. The handlers record the choice in
 * selection_ (0 none, 1 a relation, 2 friend), and send() reads it together with verifyType_.
 * Answers arrive in finishRequestDatas or failedRequestDatas, which show alerts that may pop the
 * screen.
 */
#include "relations/screens/verify/SVURVerifyVC.h"

#include <fmt/format.h>

#include "common/alerts/SVFZAlertView.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Control.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "platform/ui/views/Screen.h"
#include "relations/contact/SVURContactDatasController.h"
#include "relations/family/SVFamilyDB.h"
#include "relations/family/SVFamilyModel.h"
#include "request/core/SVRequestConnection.h"

namespace {

// The position gives the code: index i stands for 100 + i, so 妻子 is 100, 岳父 at index 43 is 143 and
// the last, 孩子, is 146. Inserting or reordering names would change the codes sent for those behind
// them.
constexpr const char* kVerifyVcNames[] = {
    "妻子", "丈夫", "母亲", "父亲", "女儿", "儿子", "祖母", "祖父", "孙女", "孙子", "哥哥", "弟弟",
    "姐姐", "妹妹", "公公", "婆婆", "儿媳", "外祖父", "外祖母", "外孙", "外孙女", "舅舅", "舅母", "姨父",
    "姨母", "外甥", "外甥女", "表哥", "表弟", "表姐", "表妹", "伯父", "叔父", "伯母", "叔母", "姑母",
    "姑父", "堂哥", "堂弟", "堂姐", "堂妹", "侄子", "侄女", "岳父", "岳母", "女婿", "孩子"};
constexpr int kVerifyVcFirstCode = 100;
const ui::Color kVerifyVcGrey = ui::Color::rgb255(167, 167, 167);
const ui::Color kVerifyVcBorder = ui::Color::rgb255(223, 223, 221);

// 1 male, 0 female, -1 unknown.
int verifyVcSex(const SVField& sex) {
  // An absent field, a null and any text other than "1" or "0" all count as unknown; callers test
  // for a negative result.
  if (!sex || sex->is_null()) return -1;
  const std::string text = rt::stringValue(*sex);
  return text == "1" ? 1 : text == "0" ? 0 : -1;
}

}  // namespace

// The controller is null if viewDidLoad has not run. The delegate is detached before cancelling,
// so that nothing reports to a screen being destroyed.
SVURVerifyVC::~SVURVerifyVC() {
  if (dataController_) {
    dataController_->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
    dataController_->cancelRequests();
  }
}

std::shared_ptr<ui::Button> SVURVerifyVC::choiceRow(const char* title, double y) {
  const double width = ui::Screen::mainScreen().bounds().width();
  auto row = ui::Button::create(ui::RectMake(0, y, width, 43));
  row->setBackgroundColor(ui::Color::whiteColor());
  row->layer().setBorderWidth(0.5);
  row->layer().setBorderColor(kVerifyVcBorder);
  row->setTitle(title, ui::ControlStateNormal);
  row->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
  row->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  row->setTitleEdgeInsets({0, 20, 0, 0});
  view()->addSubview(row);
  return row;
}

void SVURVerifyVC::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  setBarTitle(kTitle);
  setBarLeftTarget(self<SVURVerifyVC>(), &SVURVerifyVC::pressLeftBtn, std::string("取消"));
  // The handlers below are held by objects this screen owns. Capturing it strongly would form a
  // cycle and keep it alive.
  std::weak_ptr<SVURVerifyVC> weak = self<SVURVerifyVC>();
  navigationItem()->setRightBarButtonItem(
      ui::BarButtonItem::create("发送", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
        if (auto screen = weak.lock()) screen->send();
      }));
  view()->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  dataController_ = SVURContactDatasController::create();
  dataController_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(self<SVURVerifyVC>()));

  // The offered relations: those that fit both sexes, or all when the person's is unknown.
  const int theirSex = model_ ? verifyVcSex(model_->sex) : -1;
  auto me = UserSession::currentProfile();
  const int mySex = me ? verifyVcSex(me->sex) : -1;
  // An unknown sex offers all 47 names, with the keys "100" to "146". Otherwise the family table
  // is asked for the pair, with mySex still -1 if the user's own is unknown; a null result leaves
  // both arrays, and so the list, empty.
  if (theirSex < 0) {
    for (int i = 0; i < static_cast<int>(std::size(kVerifyVcNames)); ++i) {
      resultKeyArray_.push_back(std::to_string(kVerifyVcFirstCode + i));
      resultValueArray_.emplace_back(kVerifyVcNames[i]);
    }
  } else if (auto rows = SVFamilyDB::shareInstance()->getRelationIdWithSex1(mySex, theirSex)) {
    for (const auto& item : rows->items()) {
      auto relation = std::dynamic_pointer_cast<SVFamilyModel>(item);
      // An item of another type gets -1 and is skipped below. A FAMILY_ID of 143 gives index 43,
      // while 99 gives -1 and 147 gives 47, both outside the table.
      const int index = relation ? relation->FAMILY_ID - kVerifyVcFirstCode : -1;
      // A code outside the name table has no name to offer: left out.
      if (index < 0 || index >= static_cast<int>(std::size(kVerifyVcNames))) continue;
      resultKeyArray_.push_back(std::to_string(relation->FAMILY_ID));
      resultValueArray_.emplace_back(kVerifyVcNames[index]);
    }
  }

  auto prompt = ui::Label::create(ui::RectMake(0, 74, screen.width(), 30));
  prompt->setText("  您需要发送验证申请，等待对方通过");
  prompt->setTextColor(kVerifyVcGrey);
  prompt->setFont(ui::Font::systemFont(14));
  view()->addSubview(prompt);
  auto band = ui::View::create(ui::RectMake(0, 104, screen.width(), 43));
  band->setBackgroundColor(ui::Color::whiteColor());
  view()->addSubview(band);
  messageField_ = ui::TextField::create(ui::RectMake(20, 0, screen.width() - 25, 43));
  messageField_->setText("我是" + UserSession::currentUserName());
  messageField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  band->addSubview(messageField_);
  auto group = ui::Label::create(ui::RectMake(0, 147, screen.width(), 43));
  group->setText("  选择分组");
  group->setTextColor(kVerifyVcGrey);
  group->setFont(ui::Font::systemFont(14));
  view()->addSubview(group);

  auto check = [](const std::shared_ptr<ui::Button>& row) {
    auto image = ui::ImageView::create(ui::Image::named("dispose_push"));
    image->setFrame(ui::RectMake(280, 10, 20, 20));
    image->setHidden(true);
    row->addSubview(image);
    return image;
  };
  // A group join gets no rows. For a person, type 0 shows both, 1 the friend row and 2 the family
  // row. With both, family sits at 190 and friend at 233; friend alone takes 190. Rows not offered
  // stay null, which the handlers test.
  if (verifyType_ == 0) {
    double y = 190;
    if (addFriendType_ == 0 || addFriendType_ == 2) {
      familyRow_ = choiceRow("我的家人", y);
      familyCheck_ = check(familyRow_);
      relationLabel_ = ui::Label::create(ui::RectMake(200, 0, 70, 43));
      relationLabel_->setTextAlignment(ui::TextAlignment::Right);
      relationLabel_->setFont(ui::Font::systemFont(13));
      relationLabel_->setTextColor(ui::Color::gray());
      relationLabel_->setText("请选择");
      relationLabel_->setHidden(true);
      familyRow_->addSubview(relationLabel_);
      familyRow_->addTarget(this, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->chooseFamily();
      }, ui::ControlEventTouchUpInside);
      y += 43;
    }
    if (addFriendType_ == 0 || addFriendType_ == 1) {
      friendRow_ = choiceRow("我的朋友", y);
      friendCheck_ = check(friendRow_);
      friendRow_->addTarget(this, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->chooseFriend();
      }, ui::ControlEventTouchUpInside);
    }
  }
  relationList_ = ui::TableView::create(ui::RectMake(0, screen.height(), screen.width(), 1), ui::TableViewStyle::Plain);
  relationList_->layer().setBorderWidth(0.5);
  relationList_->layer().setBorderColor(kVerifyVcBorder);
  relationList_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  relationList_->setHidden(true);
  relationList_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self<SVURVerifyVC>()));
  relationList_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self<SVURVerifyVC>()));
  view()->addSubview(relationList_);
  // Friend is preselected when both rows are offered. The call comes last because chooseFriend
  // also moves relationList_, which must exist by then.
  if (verifyType_ == 0 && addFriendType_ == 0) chooseFriend();
}

// A single offered row is chosen here, at each appearance. For family this slides the list up at
// once, or shows the alert if the user's own sex is not set.
void SVURVerifyVC::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  if (verifyType_ != 0) return;
  if (addFriendType_ == 1) chooseFriend();
  if (addFriendType_ == 2) chooseFamily();
}

void SVURVerifyVC::pressLeftBtn() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// The fitting relations depend on the user's own sex too. Without it the list stays shut and the
// earlier choice is kept.
void SVURVerifyVC::chooseFamily() {
  auto me = UserSession::currentProfile();
  if (!me || verifyVcSex(me->sex) < 0) {
    auto alert = ui::AlertView::create(kHint, "请先到个人信息设置性别", nullptr, "确定", {});
    alert->show();
    return;
  }
  // relationLabel_ and familyCheck_ are made together with familyRow_, so this test covers all
  // three.
  if (!familyRow_) return;
  relationLabel_->setHidden(false);
  familyCheck_->setHidden(false);
  if (friendCheck_) friendCheck_->setHidden(true);
  // Opening the list is not yet a choice: send() asks for a group until didSelectRowAtIndexPath
  // sets this to 1.
  selection_ = 0;
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  relationList_->setFrame(ui::RectMake(0, screen.height() - 1, screen.width(), 1));
  relationList_->setHidden(false);
  if (listVeil_) listVeil_->removeFromSuperview();
  listVeil_ = ui::View::make<ui::Control>(screen);
  listVeil_->setBackgroundColor(ui::Color::clear());
  std::weak_ptr<SVURVerifyVC> weak = self<SVURVerifyVC>();
  listVeil_->addTarget(this, [weak](ui::Control&) {
    if (auto verify = weak.lock()) verify->closeRelationList();
  }, ui::ControlEventTouchUpInside);
  // The clear veil lies under the list, so taps on the list reach its rows and taps beside it
  // close it.
  view()->insertSubviewBelowSubview(listVeil_, relationList_);
  auto list = relationList_;
  // On a screen 568 high, the list's top edge moves from 567 to 318.
  ui::View::animateWithDuration(0.2, [list, screen] {
    list->setFrame(ui::RectMake(0, screen.height() - 250, screen.width(), 250));
  });
  relationList_->reloadData();
}

// selection_ and relationRole_ are left alone: a relation picked before closing still counts, and
// closing without a pick leaves selection_ at 0.
void SVURVerifyVC::closeRelationList() {
  if (listVeil_) listVeil_->removeFromSuperview();
  listVeil_.reset();
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  auto list = relationList_;
  ui::View::animateWithDuration(0.2, [list, screen] { list->setFrame(ui::RectMake(0, screen.height(), screen.width(), 250)); });
  relationList_->setHidden(true);
}

// The family label and tick are null when friend is the sole row, hence the tests. relationRole_
// keeps its value, but send() ignores it while selection_ is 2.
void SVURVerifyVC::chooseFriend() {
  if (!friendRow_) return;
  selection_ = 2;
  friendCheck_->setHidden(false);
  if (relationLabel_) relationLabel_->setHidden(true);
  if (familyCheck_) familyCheck_->setHidden(true);
  if (listVeil_) listVeil_->removeFromSuperview();
  listVeil_.reset();
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  relationList_->setFrame(ui::RectMake(0, screen.height() - 1, screen.width(), 1));
  relationList_->setHidden(true);
}

int SVURVerifyVC::numberOfRowsInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  return static_cast<int>(resultValueArray_.size());
}

std::optional<double> SVURVerifyVC::heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  return 35;
}

std::shared_ptr<ui::TableViewCell> SVURVerifyVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier("relationCell");
  if (!cell) {
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "relationCell");
    cell->textLabel()->setFont(ui::Font::systemFont(14));
    cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    // Added on creation alone, so a reused cell does not gain a second line.
    auto line = ui::View::create(ui::RectMake(15, 34.5, ui::Screen::mainScreen().bounds().width() - 30, 0.5));
    line->setBackgroundColor(kVerifyVcBorder);
    cell->contentView()->addSubview(line);
  }
  cell->textLabel()->setText(resultValueArray_[static_cast<std::size_t>(indexPath.row)]);
  return cell;
}

void SVURVerifyVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  (void)tableView;
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= resultKeyArray_.size()) return;
  relationLabel_->setText(resultValueArray_[row]);
  // The key is text: "143" becomes the number 143 that bindFamily takes. The list stays open after
  // a pick, so tapping another row replaces the choice.
  relationRole_ = rt::intValue(rt::Json(resultKeyArray_[row]));
  selection_ = 1;
}

void SVURVerifyVC::send() {
  const std::string message = messageField_->text();
  if (verifyType_ == 1) {
    // A missing group, a missing id and an id of 0 all end as 0 and stop here, before groupInfo_
    // is dereferenced below.
    const int groupId = groupInfo_ ? rt::intValue(groupInfo_->groupId.value_or(rt::Json(0))) : 0;
    if (groupId == 0) {
      ui::AlertView::create(kHint, kNoGroup, nullptr, "确定", {})->show();
      return;
    }
    auto me = UserSession::currentUserId();
    dataController_->requestJoinGroup(groupId, rt::intValue(rt::Json(me.value_or("0"))), rt::Json(message),
                                      groupInfo_->toDictionary());
  } else if (verifyType_ == 0) {
    const std::string userId = model_ && model_->userId ? rt::stringValue(*model_->userId) : "";
    if (userId.empty()) {
      ui::AlertView::create(kHint, kNoPerson, nullptr, "确定", {})->show();
      return;
    }
    // The recorded choice decides the request; the picked code goes along with a family binding
    // and is left out of a friend request.
    if (selection_ == 2) {
      dataController_->addFriend(rt::Json(userId), rt::Json(message), nullptr, nullptr);
    } else if (selection_ == 1) {
      dataController_->bindFamily(rt::Json(userId), relationRole_, rt::Json(message), nullptr);
    } else {
      auto alert = ui::AlertView::create(kHint, "请选择分组", nullptr, "确定", {});
      alert->show();
    }
  }
}

// closes tells whether confirming the alert also pops the screen. The handler holds the screen
// weakly, since it may be gone by then.
void SVURVerifyVC::showAlert(const std::string& message, bool closes) {
  std::weak_ptr<SVURVerifyVC> weak = self<SVURVerifyVC>();
  SVFZAlertView::showWithTitle(kHint, message, [weak, closes](long) {
    if (!closes) return;
    if (auto screen = weak.lock()) screen->pressLeftBtn();
  }, "确定");
}

void SVURVerifyVC::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                                      const RequestResult& result) {
  (void)result;
  if (!request) return;
  switch (request->type()) {
    case SVURContactDatasController::kJoinGroupType: {
      // 0 means the user is already in the group, 2 that an administrator must approve. Another
      // value shows no alert and leaves the screen open.
      const int verify = rt::intValue(rt::valueForKey(userInfo, "groupVerify"));
      if (verify == 0) {
        showAlert(fmt::format("您已成功加入{}", rt::stringValue(rt::valueForKey(userInfo, "groupName"))), true);
      } else if (verify == 2) {
        showAlert("您的申请已发送,等待管理员验证", true);
      }
      break;
    }
    case SVURContactDatasController::kBindFamilyType:
    case SVURContactDatasController::kAddFriendType:
      showAlert("您的申请已发送,等待对方验证", true);
      break;
    default:
      break;
  }
}

void SVURVerifyVC::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                                      const std::optional<rt::Status>& error) {
  (void)userInfo;
  const int type = request ? request->type() : 0;
  if (type == SVURContactDatasController::kJoinGroupType) {
    // Both codes settle the matter, a full group or an application already waiting, so their
    // alerts close the screen. A missing error gives 0, which matches neither.
    const long code = error ? error->code() : 0;
    if (code == 4403) showAlert("该群成员已达到上限", true);
    if (code == 4411) showAlert("您的申请已发送，等待管理员验证", true);
  } else if (type == SVURContactDatasController::kAddFriendType) {
    // The error's domain carries the text to show. The screen stays open, so the user can send
    // again.
    showAlert(error ? error->domain() : std::string(), false);
  } else {
    showAlert("发送失败,请重新发送", false);
  }
}

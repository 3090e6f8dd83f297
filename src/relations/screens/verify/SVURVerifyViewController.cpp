/*
 * Sends a class join, a family binding, a friend request or a group join, as addRelationType_
 * says. The first two start with a table of roles or relations: picking a row stores its code in
 * RelationType_ and slides in the message panel, which the other kinds show at once. The send
 * button combines message, code and source record into a call on one of two data controllers. The
 * answer becomes an alert, whose tag decides whether the screen closes.
 */
#include "relations/screens/verify/SVURVerifyViewController.h"

#include <fmt/format.h>

#include <algorithm>

#include "common/alerts/SVMessage.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "platform/ui/views/Screen.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/contact/SVURContactDatasController.h"
#include "relations/search/SVURSearchRelationDataController.h"
#include "relations/search/SVURUserInfoModel.h"
#include "request/core/SVRequestConnection.h"

namespace {

// The code stays text so that it can be compared with RelationType_; clickRightButton turns it
// into a number.
struct VerifyChoice {
  const char* name;
  const char* code;
};

// A row's position cannot stand in for its code: 家长 is at index 2 but is sent as 4.
constexpr VerifyChoice kVerifyRoles[] = {{"学生", "1"}, {"老师", "2"}, {"家长", "4"}};

// The male relations, grandfather and grandson on the mother's side included.
constexpr VerifyChoice kVerifyMale[] = {
    {"丈夫", "101"}, {"父亲", "103"}, {"儿子", "105"}, {"祖父", "107"},   {"孙子", "109"}, {"哥哥", "110"},
    {"弟弟", "111"}, {"公公", "114"}, {"外祖父", "117"}, {"外孙", "119"}, {"舅舅", "121"}, {"姨夫", "123"},
    {"外甥", "125"}, {"表哥", "127"}, {"表弟", "128"}, {"伯父", "131"},   {"叔父", "132"}, {"姑父", "136"},
    {"堂哥", "137"}, {"堂弟", "138"}, {"侄子", "141"}, {"岳父", "143"},   {"女婿", "145"}};

// Shares no code with kVerifyMale; together they cover 100 to 145 once each. With both listed, a
// chosen code therefore ticks a single row.
constexpr VerifyChoice kVerifyFemale[] = {
    {"妻子", "100"},   {"母亲", "102"}, {"女儿", "104"}, {"祖母", "106"},   {"孙女", "108"}, {"姐姐", "112"},
    {"妹妹", "113"},   {"婆婆", "115"}, {"儿媳", "116"}, {"外祖母", "118"}, {"外孙女", "120"}, {"舅母", "122"},
    {"姨母", "124"},   {"外甥女", "126"}, {"表姐", "129"}, {"表妹", "130"},   {"伯母", "133"}, {"叔母", "134"},
    {"姑母", "135"},   {"堂姐", "139"}, {"堂妹", "140"}, {"侄女", "142"},   {"岳母", "144"}};

constexpr double kVerifyTop = 64;
// The separator drawn at 49.5 in each cell depends on this height.
constexpr double kVerifyRowHeight = 50;
constexpr const char* kVerifyCellId = "ration";

ui::Color verifyBackground() { return ui::Color::rgb255(236, 236, 236); }

}  // namespace

// Both controllers are null if viewDidLoad has not run. They are cast to their common base so that
// one loop can detach each delegate and then cancel its requests.
SVURVerifyViewController::~SVURVerifyViewController() {
  for (const std::shared_ptr<SVHTTPRequestCon>& controller :
       {std::shared_ptr<SVHTTPRequestCon>(dataController_), std::shared_ptr<SVHTTPRequestCon>(groupController_)}) {
    if (!controller) continue;
    controller->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
    controller->cancelRequests();
  }
}

// Refills the two parallel arrays the table reads, clearing them first so that a second call does
// not append. Kinds without a table leave them empty.
void SVURVerifyViewController::loadRelationWithType(int kind) {
  identityArray_.clear();
  codeArray_.clear();
  auto add = [this](const auto& list) {
    for (const VerifyChoice& choice : list) {
      identityArray_.push_back(choice.name);
      codeArray_.push_back(choice.code);
    }
  };
  if (kind == kJoinClass) {
    add(kVerifyRoles);
  } else if (kind == kBindFamily) {
    std::string sex;
    if (sourceInfo_) sex = rt::stringValue(rt::valueForKey(sourceInfo_->toDictionary(), "sex"));
    // Each test rules out one sex, so an unknown one passes both: "1" lists the 23 male relations,
    // "0" the 23 female ones, and an empty or other text all 46, male first.
    if (sex != "0") add(kVerifyMale);
    if (sex != "1") add(kVerifyFemale);
  }
}

void SVURVerifyViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  setBarTitle(kTitle);
  setBarLeftTarget(self<SVURVerifyViewController>(), &SVURVerifyViewController::pressLeftBtn);
  std::weak_ptr<SVURVerifyViewController> weak = self<SVURVerifyViewController>();
  navigationItem()->setRightBarButtonItem(
      ui::BarButtonItem::create(kSendTitle, ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
        if (auto screen = weak.lock()) screen->clickRightButton();
      }));
  view()->setBackgroundColor(verifyBackground());
  loadRelationWithType(addRelationType_);

  // These kinds need a role or relation before the message, so the panel waits until
  // didSelectRowAtIndexPath builds it.
  if (addRelationType_ == kJoinClass || addRelationType_ == kBindFamily) {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    tableView_ = ui::TableView::create(ui::RectMake(0, kVerifyTop, screen.width(), view()->frame().height()),
                                       ui::TableViewStyle::Plain);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setRowHeight(kVerifyRowHeight);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self<SVURVerifyViewController>()));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self<SVURVerifyViewController>()));
    view()->addSubview(tableView_);
  } else {
    loadMessageView();
  }

  // Group joins go through groupController_, the other three kinds through dataController_; both
  // answer to this screen.
  dataController_ = SVURSearchRelationDataController::create();
  dataController_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(self<SVURVerifyViewController>()));
  groupController_ = SVURContactDatasController::create();
  groupController_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(self<SVURVerifyViewController>()));

  auto tap = ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak](ui::GestureRecognizer&) {
    if (auto screen = weak.lock()) screen->view()->endEditing(true);
  });
  // The tap closes the keyboard but must not swallow the touch, or tapping a table row could fail
  // to select it.
  tap->setCancelsTouchesInView(false);
  tap->setDelaysTouchesEnded(false);
  view()->addGestureRecognizer(tap);
}

void SVURVerifyViewController::viewWillDisappear(bool animated) {
  SVUIViewController::viewWillDisappear(animated);
  // Being covered by a pushed screen also leads here. This screen is then still in the stack and
  // keeps its requests; once popped it is no longer found and the cleanup below runs. Without a
  // navigation controller it counts as gone.
  if (auto navigation = navigationController()) {
    const auto& stack = navigation->viewControllers();
    if (std::find(stack.begin(), stack.end(), self<SVURVerifyViewController>()) != stack.end()) return;
  }
  // Leaving for good: nothing may answer a screen that has gone.
  for (const std::shared_ptr<SVHTTPRequestCon>& controller :
       {std::shared_ptr<SVHTTPRequestCon>(dataController_), std::shared_ptr<SVHTTPRequestCon>(groupController_)}) {
    controller->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
    controller->cancelRequests();
  }
  sourceInfo_.reset();
}

void SVURVerifyViewController::pressLeftBtn() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int SVURVerifyViewController::numberOfRowsInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  return static_cast<int>(identityArray_.size());
}

std::optional<double> SVURVerifyViewController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  return kVerifyRowHeight;
}

std::optional<double> SVURVerifyViewController::heightForHeaderInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  return 24;
}

std::shared_ptr<ui::View> SVURVerifyViewController::viewForHeaderInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  auto label = ui::Label::create(ui::RectMake(0, 0, 320, 24));
  label->setFont(ui::Font::systemFont(13));
  label->setTextColor(ui::Color::gray());
  label->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  label->setText(addRelationType_ == kJoinClass    ? "  选择角色:"
                 : addRelationType_ == kBindFamily ? "  TA是您的:"
                                                   : "  请选择角色");
  return label;
}

std::shared_ptr<ui::TableViewCell> SVURVerifyViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                   const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kVerifyCellId);
  // Line, tick and selection background are built once and stay with the cell on reuse. What
  // differs from row to row is set after this block.
  if (!cell) {
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kVerifyCellId);
    cell->setBackgroundColor(ui::Color::whiteColor());
    cell->textLabel()->setFont(ui::Font::systemFont(15));
    auto line = ui::ImageView::create(ui::Image::named("line2.png"));
    line->setFrame(ui::RectMake(0, 49.5, 320, 0.5));
    cell->contentView()->addSubview(line);
    auto tick = ui::ImageView::create(ui::Image::named("select@2x"));
    tick->setFrame(ui::RectMake(270, 15, 20, 20));
    tick->setTag(kTickTag);
    cell->contentView()->addSubview(tick);
    auto selected = ui::View::create(cell->bounds());
    selected->setBackgroundColor(ui::Color::rgb255(234, 240, 243));
    cell->setSelectedBackgroundView(selected);
  }
  const auto row = static_cast<std::size_t>(indexPath.row);
  cell->textLabel()->setText(identityArray_[row]);
  auto tick = cell->contentView()->viewWithTag(kTickTag);
  // Set on each call, because a reused cell still has the tick state of its former row. With "4"
  // chosen the tick shows beside 家长 alone; with nothing chosen it is hidden everywhere.
  tick->setHidden(!RelationType_ || *RelationType_ != codeArray_[row]);
  return cell;
}

// Stores the code, builds a new panel out of view, moves the tick and slides the panel in. Text
// typed into an earlier panel is lost, since loadMessageView replaces it.
void SVURVerifyViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= codeArray_.size()) return;
  RelationType_ = codeArray_[row];
  loadMessageView();
  // Hiding comes before showing: on a second tap on the same row both are the same view, and the
  // reverse order would leave it hidden.
  if (selectedTick_) selectedTick_->setHidden(true);
  if (auto cell = tableView.cellForRowAtIndexPath(indexPath)) {
    selectedTick_ = std::dynamic_pointer_cast<ui::ImageView>(cell->contentView()->viewWithTag(kTickTag));
    if (selectedTick_) selectedTick_->setHidden(false);
  }
  auto panel = messageView_;
  const ui::Rect target = ui::RectMake(0, 0, ui::Screen::mainScreen().bounds().width(), view()->frame().height());
  ui::View::animateWithDuration(0.2, [panel, target] { panel->setFrame(target); });
}

// Rebuilds the panel from scratch, so it can run again for each pick; the view members then point
// at the new panel's parts.
void SVURVerifyViewController::loadMessageView() {
  if (messageView_) messageView_->removeFromSuperview();
  // After a table pick the panel starts at x = 320, its own width, ready to slide to 0. Otherwise
  // it is placed in view straight away.
  const bool slides = addRelationType_ == kJoinClass || addRelationType_ == kBindFamily;
  messageView_ = ui::View::create(slides ? ui::RectMake(320, 0, 320, view()->frame().height())
                                         : ui::RectMake(0, kVerifyTop, 320, view()->frame().height()));
  messageView_->setBackgroundColor(verifyBackground());
  view()->addSubview(messageView_);

  auto header = ui::View::create(ui::RectMake(0, 0, 320, 50));
  header->setBackgroundColor(ui::Color::whiteColor());
  header->setUserInteractionEnabled(false);
  messageView_->addSubview(header);
  headImage_ = ui::ImageView::create(nullptr);
  headImage_->setFrame(ui::RectMake(5, 5, 40, 40));
  headImage_->layer().setCornerRadius(3);
  header->addSubview(headImage_);
  nameLabel_ = ui::Label::create(ui::RectMake(50, 5, 270, 40));
  nameLabel_->setFont(ui::Font::systemFont(16));
  header->addSubview(nameLabel_);

  textView_ = ui::TextView::create(ui::RectMake(0, 60, 320, 140));
  textView_->setBackgroundColor(ui::Color::whiteColor());
  textView_->setFont(ui::Font::systemFont(17));
  textView_->layer().setBorderWidth(0.5);
  textView_->layer().setBorderColor(ui::Color::gray());
  textView_->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self<SVURVerifyViewController>()));
  messageView_->addSubview(textView_);
  // Serves as placeholder text inside the text view; textViewDidChange shows it while the text is
  // empty.
  hintLabel_ = ui::Label::create(ui::RectMake(8, 9, 200, 15));
  hintLabel_->setFont(ui::Font::systemFont(13));
  hintLabel_->setTextColor(ui::Color::gray());
  hintLabel_->setText(kHint);
  textView_->addSubview(hintLabel_);

  // The avatar is drawn from the placeholder; the address stays with the model.
  if (!sourceInfo_) return;
  // Without a source record the panel still takes a message, under an empty header.
  const rt::Json info = sourceInfo_->toDictionary();
  if (addRelationType_ == kBindFamily || addRelationType_ == kAddFriend) {
    auto person = SVURUserInfoModel::createWithDictionary(info);
    headImage_->setImage(ui::Image::named("svfz_icon_header"));
    // A missing or empty user name falls back to the real name; with neither, the label is blank.
    const std::string userName = person->userName ? rt::stringValue(*person->userName) : "";
    nameLabel_->setText(!userName.empty() ? userName
                                          : (person->realName ? rt::stringValue(*person->realName) : ""));
  } else if (addRelationType_ == kJoinClass) {
    headImage_->setImage(ui::Image::named("class_group"));
    // A class 三年二班 with the id 15 is shown as 三年二班(15).
    nameLabel_->setText(fmt::format("{}({})", rt::stringValue(rt::valueForKey(info, "className")),
                                    rt::stringValue(rt::valueForKey(info, "classId"))));
  }
}

void SVURVerifyViewController::textViewDidChange(ui::TextView& textView) {
  hintLabel_->setHidden(!textView.text().empty());
}

// The lock and the waiting sign last until finishRequestDatas or failedRequestDatas lifts them, so
// a call to this must be followed by a request.
void SVURVerifyViewController::beginSending() {
  view()->setUserInteractionEnabled(false);
  showWaitingWithTitle(kSending, markView(), true);
  dataController_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(self<SVURVerifyViewController>()));
}

// textView_ is null until a panel has been built, and the message is then empty. A friend request
// is handled first because it needs no code.
void SVURVerifyViewController::clickRightButton() {
  view()->endEditing(true);
  const std::string message = textView_ ? textView_->text() : std::string();
  const rt::Json info = sourceInfo_ ? sourceInfo_->toDictionary() : rt::Json::object();
  if (addRelationType_ == kAddFriend) {
    beginSending();
    dataController_->doRequestAddFriendWithFriendId(rt::valueForKey(info, "userId"), message, "");
    return;
  }
  // A picked row has left its code here, for example "4", which is sent as the number 4.
  if (RelationType_) {
    if (addRelationType_ == kJoinClass) {
      beginSending();
      dataController_->joinClassWithClassId(rt::intValue(rt::valueForKey(info, "classId")),
                                            rt::intValue(*RelationType_), message);
    } else if (addRelationType_ == kBindFamily) {
      beginSending();
      dataController_->doRequestBindFamilyWith(rt::valueForKey(info, "userId"), rt::intValue(*RelationType_),
                                               message);
    }
    return;
  }
  // Without a code, the two kinds with a table stop at an error message. A group join needs none
  // and goes out from here, without locking the view.
  if (addRelationType_ == kJoinClass) {
    showErrorWithTitle(kChooseRole, true);
  } else if (addRelationType_ == kBindFamily) {
    showErrorWithTitle(kChooseRelation, true);
  } else if (addRelationType_ == kJoinGroup) {
    const auto me = UserSession::currentUserId();
    groupController_->requestJoinGroup(rt::intValue(rt::valueForKey(info, "groupId")),
                                       rt::intValue(rt::Json(me.value_or("0"))), rt::Json(message), nullptr);
  }
}

void SVURVerifyViewController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                  const rt::Json& userInfo, const RequestResult& result) {
  (void)request, (void)userInfo, (void)result;
  // Success ends the same way for all kinds: the lock and waiting sign are lifted before the alert
  // appears.
  view()->setUserInteractionEnabled(true);
  hide(true);
  showOutcome(kSent, kSuccessTag);
}

void SVURVerifyViewController::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                  const rt::Json& userInfo, const std::optional<rt::Status>& error) {
  (void)request, (void)userInfo;
  view()->setUserInteractionEnabled(true);
  hide(true);
  // Code and text must both match; another 403 gets the general failure message.
  if (error && error->code() == 403 && error->domain() == kChildNotInClass) {
    showOutcome(kChildNotInClass, kChildNotInClassTag);
  } else {
    showOutcome(kSendFailed, kFailureTag);
  }
}

// The tag carries the outcome over to alertViewClickedButtonAtIndex, which reads it back from the
// alert.
void SVURVerifyViewController::showOutcome(const std::string& message, int tag) {
  SVMessage::showAlertViewWithTag(tag, kAlertTitle, {}, message,
                                  std::static_pointer_cast<ui::AlertViewDelegate>(self<SVURVerifyViewController>()));
}

void SVURVerifyViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
  (void)buttonIndex;
  // Success and a child outside the class end the matter, so the screen closes. After a general
  // failure it stays, with message and choice kept for another try.
  if (alert.tag() == kSuccessTag || alert.tag() == kChildNotInClassTag) pressLeftBtn();
}

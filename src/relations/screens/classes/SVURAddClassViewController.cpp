/*
 * Runs the join-a-class screen, from the choice of period, grade and school to the request to
 * join. Each choice updates the stored codes and ends in searchClassRequest, which sends nothing
 * while no school is set. Replies arrive in finishRequestDatas, which rebuilds classModels_ and
 * reloads the table. A join button stores the class id and pushes the verification screen, and
 * clickSendButtonWithText then sends the join for that stored id. Buttons carry their position in
 * their tag, so the click handlers can find the matching entry.
 */
#include "relations/screens/classes/SVURAddClassViewController.h"

#include "common/alerts/SVMessage.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/ScreenName.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "platform/ui/views/Screen.h"
#include "relations/manager/RelationReads.h"
#include "relations/screens/classes/SVURSlectSchoolViewController.h"
#include "relations/screens/contacts/ContactsScreenInputs.h"
#include "relations/screens/verify/SVURVerifyViewController.h"
#include "relations/search/SVURSearchRelationDataController.h"
#include "request/core/SVRequestConnection.h"

namespace {

// A period with its code and its grades as name and code pairs, in display order. Codes are kept
// as text here and turned into integers when a choice is made.
struct AddClassPeriod {
  const char* name;
  const char* code;
  std::vector<std::pair<const char*, const char*>> grades;
};

// The order matters, because the picker's index selects a period by position and entry 0 is the
// one chosen on load. Every period needs at least one grade, since slectGradeWithIndex takes the
// first code without a check. The field defaults in the header (period 1, grade 1117) match the
// first entry.
const std::vector<AddClassPeriod>& addClassPeriods() {
  static const std::vector<AddClassPeriod> periods = {
      {"幼儿园", "1", {{"学前班", "1117"}, {"小班", "1114"}, {"中班", "1115"}, {"大班", "1116"}}},
      {"小学", "2",
       {{"一年级", "1101"}, {"二年级", "1102"}, {"三年级", "1103"}, {"四年级", "1104"}, {"五年级", "1105"},
        {"六年级", "1106"}}},
      {"初中", "4", {{"初一", "1107"}, {"初二", "1108"}, {"初三", "1109"}}},
      {"高中", "8", {{"高一", "1111"}, {"高二", "1112"}, {"高三", "1113"}}},
      {"大学", "16", {{"大一", "1118"}, {"大二", "1119"}, {"大三", "1120"}, {"大四", "1121"}}}};
  return periods;
}

constexpr const char* kAddClassCellId = "cell";
const ui::Color kAddClassBlue = ui::Color::rgb255(51, 129, 227);

}  // namespace

// Detaches the delegate before cancelling, so that cancelling cannot report back to a screen that
// is being destroyed. The pointer is tested because the data controller does not exist until
// initWithNibName or viewDidLoad has run.
SVURAddClassViewController::~SVURAddClassViewController() {
  if (datasController_) {
    datasController_->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
    datasController_->cancelRequests();
  }
}

void SVURAddClassViewController::initWithNibName(const std::string& nibName, const std::string& bundleName) {
  SVUIViewController::initWithNibName(nibName, bundleName);
  datasController_ = SVURSearchRelationDataController::create();
}

// Spreads the period table over two parallel arrays and two maps keyed by period name, so the same
// index finds a name and its code. It appends without clearing, so a second call would list every
// period and grade twice.
void SVURAddClassViewController::loadData() {
  for (const auto& period : addClassPeriods()) {
    gradeArray_.emplace_back(period.name);
    gradeNumArray_.emplace_back(period.code);
    for (const auto& [grade, code] : period.grades) {
      gradeAndClassDic_[period.name].emplace_back(grade);
      gradeAndClassNumDic_[period.name].emplace_back(code);
    }
  }
}

// The order counts here: loadData has to fill the arrays before the first period title is read,
// and the grade strip and selection bar must exist before slectGradeWithIndex uses them.
void SVURAddClassViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  // Covers the case where the screen reached this point without initWithNibName having created the
  // data controller.
  if (!datasController_) datasController_ = SVURSearchRelationDataController::create();
  datasController_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(self<SVURAddClassViewController>()));
  loadData();
  setBarTitle(kTitle);
  setBarLeftTarget(self<SVURAddClassViewController>(), &SVURAddClassViewController::pressLeftBtn);
  // The button handlers capture this weak pointer. The screen owns the buttons, so a strong
  // capture would form a cycle and keep the screen alive after it is popped.
  std::weak_ptr<SVURAddClassViewController> weak = self<SVURAddClassViewController>();
  navigationItem()->setRightBarButtonItem(
      ui::BarButtonItem::create(kByIdTitle, ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
        if (auto screen = weak.lock()) screen->openSearchById();
      }));
  view()->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const ui::Color strip = ui::Color::rgb255(236, 236, 236);

  tableView_ = ui::TableView::create(ui::RectMake(0, 64, screen.width(), screen.height() - 64), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(strip);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self<SVURAddClassViewController>()));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self<SVURAddClassViewController>()));
  view()->addSubview(tableView_);

  auto header = ui::View::create(ui::RectMake(0, 0, screen.width(), 134));
  header->setBackgroundColor(strip);
  // Adds one 45-point row with a title on the left to the table header and returns its button, so
  // the caller can set the text and the action. The optional image goes in first and so lies
  // behind the label and the button.
  auto selectorRow = [&](double y, const char* title, bool image) {
    auto row = ui::View::create(ui::RectMake(0, y, screen.width(), 45));
    row->setBackgroundColor(ui::Color::whiteColor());
    if (image) {
      auto back = ui::ImageView::create(ui::Image::named("fabu"));
      back->setFrame(row->bounds());
      row->addSubview(back);
    }
    auto label = ui::Label::create(ui::RectMake(20, 0, 50, 45));
    label->setText(title);
    label->setBackgroundColor(ui::Color::clear());
    row->addSubview(label);
    auto button = ui::Button::create(ui::RectMake(70, 0, 200, 45));
    button->titleLabel()->setFont(ui::Font::systemFont(16));
    button->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
    button->setTitleColor(ui::Color::gray(), ui::ControlStateNormal);
    row->addSubview(button);
    header->addSubview(row);
    return button;
  };
  gradeButton_ = selectorRow(0, "学段 :", false);
  gradeButton_->setTitle(gradeArray_[0], ui::ControlStateNormal);
  gradeButton_->addTarget(this, [weak](ui::Control&) {
    if (auto screen = weak.lock()) screen->clickPeriodButton();
  }, ui::ControlEventTouchUpInside);
  slectSchoolButton_ = selectorRow(45, "学校 :", true);
  slectSchoolButton_->setTitle(kChooseSchool, ui::ControlStateNormal);
  slectSchoolButton_->addTarget(this, [weak](ui::Control&) {
    if (auto screen = weak.lock()) screen->clickSchoolButton();
  }, ui::ControlEventTouchUpInside);

  contentGradeBackground_ = ui::View::create(ui::RectMake(0, 90, screen.width(), 45));
  contentGradeBackground_->setBackgroundColor(strip);
  header->addSubview(contentGradeBackground_);
  // The selection bar has no picture, just a background colour. Its height of 3 is also what
  // identifies it when slectGradeWithIndex clears the strip.
  showSelectView_ = ui::ImageView::create(nullptr);
  showSelectView_->setFrame(ui::RectMake(10, 35, 45, 3));
  showSelectView_->setBackgroundColor(kAddClassBlue);
  contentGradeBackground_->addSubview(showSelectView_);
  tableView_->setTableHeaderView(header);
  // Fills the strip with the first period's grades. It also reaches searchClassRequest, which
  // returns at once because schoolId_ is still -1.
  slectGradeWithIndex(0);
}

void SVURAddClassViewController::pressLeftBtn() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVURAddClassViewController::openSearchById() {
  // The search by id, made by its typed name; it searches classes.
  auto screen = ui::makeScreen(ContactsScreenInputs::kSearchById, [](ContactsScreenInputs& inputs) {
    inputs.type = kSearchClasses;
  });
  // No screen may come back for the typed name, in which case the tap does nothing.
  if (!screen) return;
  if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

// Puts the picker over this view rather than pushing a screen; the choice comes back through
// getSelectIndex.
void SVURAddClassViewController::clickPeriodButton() {
  auto picker = SVSelectOneView::create(gradeArray_, 0);
  picker->setDelegate(std::static_pointer_cast<SVSelectOneViewDelegate>(self<SVURAddClassViewController>()));
  view()->addSubview(picker);
}

// Ignores any picker type but 0 and any index outside the period list. For index 2 it stores
// period code 4, titles the button "初中" and shows that period's grades, starting with code 1107.
void SVURAddClassViewController::getSelectIndex(int index, int withType) {
  if (withType != 0 || index < 0 || static_cast<std::size_t>(index) >= gradeArray_.size()) return;
  selectPeriod_ = rt::intValue(rt::Json(gradeNumArray_[static_cast<std::size_t>(index)]));
  gradeButton_->setTitle(gradeArray_[static_cast<std::size_t>(index)], ui::ControlStateNormal);
  // Has to change together with the strip, because clickGrade uses this index to find the code
  // list that belongs to the visible buttons.
  selectPeriodIndex_ = index;
  slectGradeWithIndex(index);
}

// Switches to a period, selects its first grade, rebuilds the grade strip and asks for the
// classes. The index must be valid, as it is not checked here: getSelectIndex tests it first and
// viewDidLoad passes 0.
void SVURAddClassViewController::slectGradeWithIndex(int index) {
  const std::string& period = gradeArray_[static_cast<std::size_t>(index)];
  const auto& grades = gradeAndClassDic_[period];
  const auto& codes = gradeAndClassNumDic_[period];
  periodNum_ = rt::intValue(rt::Json(gradeNumArray_[static_cast<std::size_t>(index)]));
  gradeNum_ = rt::intValue(rt::Json(codes.front()));
  // Loops over a copy of the list, since removing a view changes the strip's own list.
  const auto subviews = contentGradeBackground_->subviews();
  for (const auto& view : subviews) {
    // Keeps the selection bar, the one view of height 3, and drops the old buttons (30) and the
    // rule (0.5), which are made again below. Changing the bar's height, or adding another view 3
    // points high, would break this test.
    if (view->frame().height() != 3) view->removeFromSuperview();
  }
  std::weak_ptr<SVURAddClassViewController> weak = self<SVURAddClassViewController>();
  for (std::size_t i = 0; i < grades.size(); ++i) {
    // Buttons are 45 wide at a step of 50. The longest list, the six grades of "小学", puts its last
    // button at x = 10 + 50 * 5 = 260, ending at 305.
    auto button = ui::Button::create(ui::RectMake(10 + 50 * static_cast<double>(i), 5, 45, 30));
    button->setTag(kFirstGradeTag + static_cast<long>(i));
    button->setBackgroundColor(ui::Color::clear());
    button->titleLabel()->setFont(ui::Font::systemFont(14));
    button->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
    button->setTitle(grades[i], ui::ControlStateNormal);
    button->setSelected(i == 0);
    button->addTarget(this, [weak](ui::Control& control) {
      if (auto screen = weak.lock()) screen->clickGrade(control.tag());
    }, ui::ControlEventTouchUpInside);
    contentGradeBackground_->addSubview(button);
  }
  auto rule = ui::ImageView::create(ui::Image::named("line2.png"));
  rule->setFrame(ui::RectMake(0, 44.5, 320, 0.5));
  contentGradeBackground_->addSubview(rule);
  // The animation captures the bar itself and not the screen, so the block stays valid even if the
  // screen goes away first.
  auto bar = showSelectView_;
  ui::View::animateWithDuration(0.25, [bar] { bar->setFrame(ui::RectMake(10, 35, 45, 3)); });
  searchClassRequest();
}

// Turns the tag back into a grade position and ignores tags outside the current period. With the
// first period shown, tag 1502 gives k = 2, so gradeNum_ becomes 1115 and the bar moves to x = 10
// + 50 * 2 = 110.
void SVURAddClassViewController::clickGrade(long tag) {
  const std::string& period = gradeArray_[static_cast<std::size_t>(selectPeriodIndex_)];
  const auto& codes = gradeAndClassNumDic_[period];
  const long k = tag - kFirstGradeTag;
  if (k < 0 || static_cast<std::size_t>(k) >= codes.size()) return;
  gradeNum_ = rt::intValue(rt::Json(codes[static_cast<std::size_t>(k)]));
  // Visits every grade button so that exactly one stays selected.
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (auto button = std::dynamic_pointer_cast<ui::Button>(contentGradeBackground_->viewWithTag(kFirstGradeTag + static_cast<long>(i)))) {
      button->setSelected(static_cast<long>(i) == k);
    }
  }
  auto bar = showSelectView_;
  const double x = 10 + 50 * static_cast<double>(k);
  ui::View::animateWithDuration(0.25, [bar, x] { bar->setFrame(ui::RectMake(x, 35, 45, 3)); });
  searchClassRequest();
}

void SVURAddClassViewController::clickSchoolButton() {
  auto picker = ui::ViewController::make<SVURSlectSchoolViewController>();
  // The picker is given the code of the chosen period, not its index; the chosen school comes back
  // through passSchoolWithSchool.
  picker->setPeriod(selectPeriod_);
  picker->setWhichFromFlag(1);
  picker->setDelegate(std::static_pointer_cast<PassSchoolDelegate>(self<SVURAddClassViewController>()));
  if (auto navigation = navigationController()) navigation->pushViewController(picker, true);
}

// Stores the school before searching, because a schoolId_ of 0 or more is what lets
// searchClassRequest through. From then on each change of period or grade also sends a search.
void SVURAddClassViewController::passSchoolWithSchool(const std::string& schoolId, const std::string& schoolName) {
  slectSchoolButton_->setTitle(schoolName, ui::ControlStateNormal);
  schoolId_ = rt::intValue(rt::Json(schoolId));
  searchClassRequest();
}

void SVURAddClassViewController::searchClassRequest() {
  // Stops before the waiting view is shown; without a request no reply would come to hide it
  // again.
  if (schoolId_ < 0 || gradeNum_ < 0) return;
  showWaitingWithTitle(kWaiting, markView(), true);
  datasController_->searchClassListWithSchoolId(schoolId_, gradeNum_, periodNum_);
}

// Sends the join for classId_, which clickAddClassButton sets before it opens the verification
// screen. The waiting view stays until one of the two reply handlers hides it.
void SVURAddClassViewController::clickSendButtonWithText(const std::string& text, int code) {
  showWaitingWithTitle(kWaiting, markView(), true);
  datasController_->joinClassWithClassId(classId_, code, text);
}

int SVURAddClassViewController::numberOfRowsInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  return static_cast<int>(classModels_.size());
}

std::optional<double> SVURAddClassViewController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  return 54;
}

std::shared_ptr<ui::TableViewCell> SVURAddClassViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                     const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kAddClassCellId);
  if (!cell) {
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kAddClassCellId);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    auto selected = ui::View::create(cell->bounds());
    selected->setBackgroundColor(ui::Color::rgb255(234, 240, 243));
    cell->setSelectedBackgroundView(selected);
  }
  // A recycled cell still holds the views of its former row, so they are removed before new ones
  // are added. The button goes by its type, the rule by its height of 0.5, and the avatar and name
  // by tag 1; a new kind of subview needs to match one of these tests or it will pile up.
  const auto subviews = cell->contentView()->subviews();
  for (const auto& view : subviews) {
    if (std::dynamic_pointer_cast<ui::Button>(view) || view->frame().height() == 0.5 || view->tag() == 1) {
      view->removeFromSuperview();
    }
  }
  const auto row = static_cast<std::size_t>(indexPath.row);
  const auto& info = *classModels_[row];
  auto avatar = ui::ImageView::create(ui::Image::named("class_group.png"));
  avatar->setFrame(ui::RectMake(10, 7, 40, 40));
  avatar->layer().setCornerRadius(2);
  avatar->setTag(1);
  cell->contentView()->addSubview(avatar);
  auto name = ui::Label::create(ui::RectMake(65, 7, 170, 40));
  name->setText(info.className_ ? rt::stringValue(*info.className_) : "");
  name->setTag(1);
  cell->contentView()->addSubview(name);

  auto join = ui::Button::create(ui::RectMake(240, 10, 60, 30));
  join->titleLabel()->setFont(ui::Font::systemFont(12));
  const ui::EdgeInsets caps{5, 5, 5, 5};
  join->setBackgroundImage(ui::Image::named("addFriend_bnt_normal1.png")->resizableImage(caps), ui::ControlStateNormal);
  join->setBackgroundImage(ui::Image::named("addFriend_bnt_push.png")->resizableImage(caps), ui::ControlStateHighlighted);
  join->setTitleColor(kAddClassBlue, ui::ControlStateNormal);
  join->setTitleColor(ui::Color::whiteColor(), ui::ControlStateHighlighted);
  const bool joined = info.isIn;
  // A class the user already belongs to gets a disabled button with neither tag nor target.
  // Turning off the image adjustment keeps the disabled button from being drawn dimmed.
  if (joined) {
    join->setTitle("已加入", ui::ControlStateNormal);
    join->setEnabled(false);
    join->setAdjustsImageWhenDisabled(false);
  } else {
    join->setTitle("加入班级", ui::ControlStateNormal);
    // The tag carries the row: row 3 gets 1603, and clickAddClassButton subtracts 1600 to get 3
    // again.
    join->setTag(static_cast<long>(row) + kFirstJoinTag);
    std::weak_ptr<SVURAddClassViewController> weak = self<SVURAddClassViewController>();
    join->addTarget(this, [weak](ui::Control& control) {
      if (auto screen = weak.lock()) screen->clickAddClassButton(control.tag());
    }, ui::ControlEventTouchUpInside);
  }
  cell->contentView()->addSubview(join);
  auto rule = ui::ImageView::create(ui::Image::named("line2.png"));
  // The rule under the last row spans from the left edge, while the others start at x 65, in line
  // with the class name.
  rule->setFrame(row + 1 == classModels_.size() ? ui::RectMake(0, 54, 320, 0.5) : ui::RectMake(65, 54, 320, 0.5));
  cell->contentView()->addSubview(rule);
  return cell;
}

void SVURAddClassViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Clears the grey highlight; tapping a row does nothing else, as joining goes through the
  // button.
  tableView.deselectRowAtIndexPath(indexPath, true);
}

// Checks the row against the current list, because that list is replaced with each search reply.
// It stores the class id for the later join, with 0 when the class has none, and hands the class
// to the verification screen.
void SVURAddClassViewController::clickAddClassButton(long tag) {
  const long row = tag - kFirstJoinTag;
  if (row < 0 || static_cast<std::size_t>(row) >= classModels_.size()) return;
  const auto& info = classModels_[static_cast<std::size_t>(row)];
  classId_ = rt::intValue(info->classId.value_or(rt::Json(0)));
  auto verify = ui::ViewController::make<SVURVerifyViewController>();
  verify->setDelegate(std::static_pointer_cast<SVAddRelationViewDelegate>(self<SVURAddClassViewController>()));
  verify->setAddRelationType(SVURVerifyViewController::kJoinClass);
  verify->setSourceInfo(info);
  if (auto navigation = navigationController()) navigation->pushViewController(verify, true);
}

// Hides the waiting view first, so that it goes away for every reply, even one with no request or
// of a type not handled here. Type 106 replaces the class list and type 117 shows the message of a
// join reply.
void SVURAddClassViewController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                    const rt::Json& userInfo, const RequestResult& result) {
  (void)userInfo;
  hide(true);
  if (!request) return;
  if (request->type() == 106) {
    // Clearing before the type test means that a reply without a model list leaves an empty table
    // instead of the classes of the former search.
    classModels_.clear();
    if (auto list = result.objectAs<SVModels>()) {
      for (const auto& item : list->items()) {
        auto info = std::dynamic_pointer_cast<SVModelClassInfo>(item);
        if (!info) continue;
        // A class the user is in already (in the relation store) offers no join.
        const std::string id = info->classId ? rt::stringValue(*info->classId) : std::string();
        // A class without an id counts as not joined, and the store is not asked about it.
        info->isIn = !id.empty() && relations::RelationReads::classInfo(id) != nullptr;
        classModels_.push_back(info);
      }
    }
    tableView_->reloadData();
  } else if (request->type() == 117) {
    const rt::Json reply = result.dictionary();
    if (rt::intValue(rt::valueForKey(reply, "errcode")) == 0) {
      SVMessage::showDeviceSelectWithTag(10, "", {}, rt::stringValue(rt::valueForKey(reply, "msg")), nullptr);
    }
  }
}

// Treats every failure alike and leaves classModels_ as it was, so the last list stays on screen.
void SVURAddClassViewController::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                    const rt::Json& userInfo, const std::optional<rt::Status>& error) {
  (void)request, (void)userInfo, (void)error;
  hide(true);
  SVMessage::showDeviceSelectWithTag(100, kFailedTitle, {}, "", nullptr);
}

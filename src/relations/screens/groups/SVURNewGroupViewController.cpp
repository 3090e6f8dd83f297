/*
 * Collects a new group's settings in a three-section table and sends them as one creation request.
 * Choices come back from the pickers, the text editor and the two rule buttons through callbacks;
 * each stores a code to send, a text to show, or both, while the name and the description live in
 * views kept across reloads. clickCreateSuccess reads all of that, validates it and hands a
 * parameter object to the relations manager. The reply either shows the error or leads to
 * finishCreation, which closes the form. Callbacks that may outlive the screen hold it weakly.
 */
#include "relations/screens/groups/SVURNewGroupViewController.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <fmt/format.h>

#include "common/alerts/SVFZAlertView.h"
#include "common/alerts/SVMessage.h"
#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "relations/manager/RelationsManager.h"
#include "relations/screens/groups/GroupCategories.h"
#include "relations/screens/groups/SVURPersonSignViewController.h"
#include "relations/search/SVURGroupCreateParam.h"

namespace {

// Pairs the text shown in the picker with the code that is sent for it.
struct NewGroupChoice {
  const char* title;
  const char* code;
};
// The picker returns a position in this list, so the order here is the order on screen, and
// getSelectIndex bounds the index by its length of five.
constexpr NewGroupChoice kNewGroupPeriods[] = {
    {"幼儿园", "1009"}, {"小学", "1001"}, {"初中", "1003"}, {"高中", "1005"}, {"大学", "1007"}};
// largeCode_ holds a position in this list as text, "0" or "1"; the number sent is read from the
// entry itself.
constexpr const char* kNewGroupSizes[] = {"200", "500"};
// Only membership counts, so characters listed twice change nothing. The same set applies to the
// name and the description.
constexpr const char* kNewGroupForbidden = "~￥#&*<>《》()[]{}【】^@/￡¤￥|§¨「」『』￠￢￣~@#￥&*（）——+|《》$_€";
constexpr const char* kNewGroupCellId = "groupcell";
constexpr double kNewGroupTop = 64;

// Row titles by section and row. The null entries pad the shorter sections; the row counts in
// numberOfRowsInSection must stay within the four columns.
const char* const kNewGroupRows[3][4] = {{"群名称", "描述", nullptr, nullptr},
                                         {"学段", "地区", "规模", "验证"},
                                         {"", nullptr, nullptr, nullptr}};

}  // namespace

// Both strings are converted from UTF-8 so that whole characters are compared, not bytes. For
// "a&b" the scan passes "a" and stops at "&" with true; an empty text gives false.
bool SVURNewGroupViewController::isIncludeSpecialCharact(const std::string& text) {
  const icu::UnicodeString forbidden = icu::UnicodeString::fromUTF8(kNewGroupForbidden);
  const icu::UnicodeString value = icu::UnicodeString::fromUTF8(text);
  // Moves by code point, so a character stored as a surrogate pair is looked up once as a whole
  // and never as two halves.
  for (int32_t i = 0; i < value.length(); i = value.moveIndex32(i, 1)) {
    if (forbidden.indexOf(value.char32At(i)) >= 0) return true;
  }
  return false;
}

void SVURNewGroupViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  setBarTitle(kTitle);
  setBarLeftTarget(self<SVURNewGroupViewController>(), &SVURNewGroupViewController::pressLeftBtn);
  view()->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
  const ui::Rect screen = ui::Screen::mainScreen().bounds();

  // Keeps the lookup inside the nine categories whatever the opener set: -1 becomes 0 and 12
  // becomes 8. clickCreateSuccess clamps the same way, so the type shown is the type sent.
  const auto index = static_cast<std::size_t>(std::clamp(groupTypeIndex_, 0, 8));
  typeLabel_ = ui::Label::create(ui::RectMake(0, kNewGroupTop, screen.width(), 24));
  typeLabel_->setText(fmt::format("   类型:{}", kGroupCategories[index].title));
  typeLabel_->setTextColor(ui::Color::gray());
  typeLabel_->setFont(ui::Font::systemFont(13));
  typeLabel_->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  view()->addSubview(typeLabel_);

  // Starts under the type label, at 64 + 24 = 88, and takes the rest of the screen height.
  tableView_ = ui::TableView::create(ui::RectMake(0, 88, screen.width(), screen.height() - kNewGroupTop - 24),
                                     ui::TableViewStyle::Grouped);
  tableView_->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self<SVURNewGroupViewController>()));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self<SVURNewGroupViewController>()));
  view()->addSubview(tableView_);

  // The name field, the description label and the buttons are made once and kept as members, since
  // cellForRowAtIndexPath strips its cells on each call. Their text and selection thus survive
  // every reloadData. explain_ is also where the description is stored until it is sent.
  groupName_ = ui::TextField::create(ui::RectMake(60, 0, 229, 44));
  groupName_->setFont(ui::Font::systemFont(14));
  groupName_->setTextAlignment(ui::TextAlignment::Right);
  groupName_->setBackgroundColor(ui::Color::clear());
  explain_ = ui::Label::create(ui::RectMake(60, 0, 229, 44));
  explain_->setFont(ui::Font::systemFont(14));
  explain_->setTextAlignment(ui::TextAlignment::Right);
  explain_->setBackgroundColor(ui::Color::clear());

  auto weakSelf = std::weak_ptr<SVURNewGroupViewController>(self<SVURNewGroupViewController>());
  // Makes one of the two joining-rule buttons. The tag carries the meaning: clickIsNeedTesting
  // takes 0 as verification needed and any other value as open to all.
  auto ruleButton = [&](const char* title, long tag, const ui::Rect& frame) {
    auto button = ui::Button::create(frame);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(15));
    button->setImage(ui::Image::named("danxuan.png"), ui::ControlStateNormal);
    button->setImage(ui::Image::named("danxuan_hit.png"), ui::ControlStateSelected);
    button->setTag(tag);
    button->addTarget(this, [weakSelf](ui::Control& control) {
      if (auto form = weakSelf.lock()) form->clickIsNeedTesting(static_cast<ui::Button&>(control));
    }, ui::ControlEventTouchUpInside);
    return button;
  };
  identityLeftButton_ = ruleButton("需要身份验证", 0, ui::RectMake(50, 0, 120, 44));
  // Must agree with the initial check_ of "2", or the form would show one rule and send the other.
  identityLeftButton_->setSelected(true);
  identityRightButton_ = ruleButton("允许任何人", 1, ui::RectMake(170, 0, 100, 44));

  createButton_ = ui::Button::create(ui::RectMake(10, 0, 300, 45));
  createButton_->setTitle(kCreateTitle, ui::ControlStateNormal);
  createButton_->titleLabel()->setFont(ui::Font::boldSystemFont(17));
  createButton_->setTitleColor(ui::Color::rgb255(51, 129, 227), ui::ControlStateNormal);
  createButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateHighlighted);
  const ui::EdgeInsets caps{5, 5, 5, 5};
  createButton_->setBackgroundImage(ui::Image::named("addFriend_bnt_normal.png")->resizableImage(caps),
                                    ui::ControlStateNormal);
  createButton_->setBackgroundImage(ui::Image::named("finish_push.png")->resizableImage(caps),
                                    ui::ControlStateHighlighted);
  createButton_->addTarget(this, [weakSelf](ui::Control&) {
    if (auto form = weakSelf.lock()) form->clickCreateSuccess();
  }, ui::ControlEventTouchUpInside);
}

void SVURNewGroupViewController::pressLeftBtn() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int SVURNewGroupViewController::numberOfSectionsInTableView(ui::TableView& tableView) {
  (void)tableView;
  return 3;
}

// Matches the filled entries of kNewGroupRows: 2, 4 and 1.
int SVURNewGroupViewController::numberOfRowsInSection(ui::TableView& tableView, int section) {
  (void)tableView;
  return section == 0 ? 2 : section == 1 ? 4 : 1;
}

std::optional<double> SVURNewGroupViewController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  (void)tableView;
  // The last section holds the 45-point create button, hence the slightly taller row.
  return indexPath.section == 2 ? 46 : 44;
}

std::shared_ptr<ui::TableViewCell> SVURNewGroupViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                     const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kNewGroupCellId);
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kNewGroupCellId);
  // All rows share one reuse identifier, so a cell may arrive with another row's views in it.
  // Everything except its own text label is removed before the row is filled. The list is copied
  // first, so that removing views does not disturb the loop.
  const auto subviews = cell->contentView()->subviews();
  for (const auto& view : subviews) {
    if (view != cell->textLabel()) view->removeFromSuperview();
  }
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(ui::Color::clear());
  cell->textLabel()->setFont(ui::Font::systemFont(15));
  const int section = indexPath.section;
  const int row = indexPath.row;
  cell->textLabel()->setText(kNewGroupRows[section][row] ? kNewGroupRows[section][row] : "");
  auto content = cell->contentView();
  if (section < 2) {
    auto white = ui::View::create(cell->bounds());
    white->setBackgroundColor(ui::Color::whiteColor());
    cell->setBackgroundView(white);
  } else {
    // A reused cell may still have the white background of an input row; the create button's row
    // must clear it.
    cell->setBackgroundView(nullptr);
  }
  if (section == 0 && row == 0) content->addSubview(groupName_);
  if (section == 0 && row == 1) content->addSubview(explain_);
  // The first three rows of this section open a picker. Their row number is also the position in
  // showTextData_: period, area, size.
  if (section == 1 && row < 3) {
    auto value = ui::Label::create(ui::RectMake(35, 0, 240, 44));
    value->setText(showTextData_[static_cast<std::size_t>(row)]);
    value->setTextColor(ui::Color::gray());
    value->setFont(ui::Font::systemFont(14));
    value->setTextAlignment(ui::TextAlignment::Right);
    value->setBackgroundColor(ui::Color::clear());
    content->addSubview(value);
    auto turn = ui::ImageView::create(ui::Image::named("addFriend_turn.png"));
    // In a 320-point cell the arrow starts at 280, just right of the value label, which ends at 35
    // + 240 = 275.
    turn->setFrame(ui::RectMake(cell->frame().width() - 40, 15, 9, 13));
    content->addSubview(turn);
  }
  if (section == 1 && row == 3) {
    content->addSubview(identityLeftButton_);
    content->addSubview(identityRightButton_);
  }
  if (section == 2) content->addSubview(createButton_);
  // The joining-rule row and the create button get no separator. The description row ends its
  // section and so has a line from the left edge; the others are inset by 15. At 43.5 with height
  // 0.5, the line closes the 44-point row.
  if (section < 2 && !(section == 1 && row == 3)) {
    const bool lastOfFirst = section == 0 && row == 1;
    auto line = ui::ImageView::create(ui::Image::named("line2.png"));
    line->setFrame(lastOfFirst ? ui::RectMake(0, 43.5, 320, 0.5) : ui::RectMake(15, 43.5, 290, 0.5));
    content->addSubview(line);
  }
  return cell;
}

void SVURNewGroupViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Ends editing of the name before another screen or picker appears. The text stays in the field.
  groupName_->resignFirstResponder();
  tableView.deselectRowAtIndexPath(indexPath, true);
  auto delegate = std::static_pointer_cast<SVSelectOneViewDelegate>(self<SVURNewGroupViewController>());
  if (indexPath.section == 0 && indexPath.row == 1) {
    auto editor = ui::ViewController::make<SVURPersonSignViewController>();
    editor->setTheRightTitle("完成");
    editor->setCenterTitle("群描述");
    editor->setMaxLength(60);
    editor->setType(0);
    // The editor opens with the current description and writes its result back into the same
    // label, which clickCreateSuccess later reads. The callback holds the label weakly, so the
    // editor does not keep it alive after the form is gone.
    editor->setContentText(explain_->text());
    std::weak_ptr<ui::Label> label = explain_;
    editor->setContentCallback([label](const std::string& text) {
      if (auto shown = label.lock()) shown->setText(text);
    });
    if (auto navigation = navigationController()) navigation->pushViewController(editor, true);
  } else if (indexPath.section == 1 && indexPath.row == 0) {
    std::vector<std::string> titles;
    // Added in table order, because getSelectIndex uses the returned index directly on
    // kNewGroupPeriods.
    for (const auto& period : kNewGroupPeriods) titles.emplace_back(period.title);
    auto picker = SVSelectOneView::create(titles, kPeriodPicker);
    picker->setDelegate(delegate);
    view()->addSubview(picker);
  } else if (indexPath.section == 1 && indexPath.row == 1) {
    const ui::Size screen = ui::Screen::mainScreen().bounds().size;
    auto picker = ui::View::make<SVSelectAreaVIew>({{0, 64}, {screen.width, screen.height - 64}});
    picker->setDelegate(std::static_pointer_cast<SVSelectAreaViewDelegate>(self<SVURNewGroupViewController>()));
    view()->addSubview(picker);
    view()->bringSubviewToFront(picker);
    // Kept weakly: the view hierarchy owns the picker, and areaPicker() turns null once it is
    // destroyed.
    areaPicker_ = picker;
  } else if (indexPath.section == 1 && indexPath.row == 2) {
    auto picker = SVSelectOneView::create({kNewGroupSizes[0], kNewGroupSizes[1]}, kSizePicker);
    picker->setDelegate(delegate);
    view()->addSubview(picker);
  }
}

// Serves both single-choice pickers, told apart by withType. Size index 1 shows "500" and stores
// "1", which clickCreateSuccess turns into 500. An index outside the list leaves the former choice
// as it was.
void SVURNewGroupViewController::getSelectIndex(int index, int withType) {
  if (withType == kPeriodPicker && index >= 0 && index < 5) {
    showTextData_[0] = kNewGroupPeriods[index].title;
    gradeCode_ = kNewGroupPeriods[index].code;
  } else if (withType == kSizePicker && index >= 0 && index < 2) {
    showTextData_[2] = kNewGroupSizes[index];
    largeCode_ = std::to_string(index);
  }
  tableView_->reloadData();
}

// Keeps the code for the request and the text for row 1 of the second section. The picker is asked
// to store the area only if it still exists.
void SVURNewGroupViewController::getAreaStringWithString(const std::string& text, const std::string& areaCode) {
  areaCode_ = areaCode;
  showTextData_[1] = text;
  tableView_->reloadData();
  if (auto picker = areaPicker_.lock()) picker->storeArea();
}

void SVURNewGroupViewController::clickIsNeedTesting(ui::Button& button) {
  // Both rule buttons sit in the same cell, so clearing every button beside the tapped one, itself
  // included, leaves just one selected. The tapped button must be selected after this loop, not
  // before it.
  if (auto parent = button.superview()) {
    for (const auto& sibling : parent->subviews()) {
      if (auto other = std::dynamic_pointer_cast<ui::Button>(sibling)) other->setSelected(false);
    }
  }
  button.setSelected(true);
  // The values are those sent as groupVerify: "2" asks for verification and "0" lets people join
  // at once.
  check_ = button.tag() == 0 ? "2" : "0";
}

void SVURNewGroupViewController::showValidation(const std::string& message) {
  SVMessage::showAlertViewWithTag(0, kValidationTitle, {}, message, nullptr);
}

// Checks run in order and the first failure shows its alert and ends the call, so nothing is sent.
// The name is required; an empty description is accepted and left unset in the parameters.
void SVURNewGroupViewController::clickCreateSuccess() {
  view()->endEditing(true);
  const std::string name = groupName_->text();
  const std::string description = explain_->text();
  if (name.empty()) return showValidation(kEmptyName);
  if (isIncludeSpecialCharact(name)) return showValidation(kBadName);
  if (!description.empty() && isIncludeSpecialCharact(description)) return showValidation(kBadDescription);

  const rt::Json settings = SVKelpaUserInformationAndSetting().getUserInformationDictonary();
  auto param = SVModel::make<SVURGroupCreateParam>();
  param->groupName = name;
  if (!description.empty()) param->groupDesc = description;
  // Period and area are optional: without a choice, 0 is sent. Choosing "大学" sends 1007.
  param->period = gradeCode_ ? rt::intValue(*gradeCode_) : 0;
  param->groupArea = areaCode_ ? rt::intValue(*areaCode_) : 0;
  // Any stored value other than "1" falls back to the first size, 200, which is also what the form
  // shows at the start.
  param->groupSize = rt::intValue(kNewGroupSizes[largeCode_ == "1" ? 1 : 0]);
  param->groupVerify = rt::intValue(check_);
  param->groupType = kGroupCategories[static_cast<std::size_t>(std::clamp(groupTypeIndex_, 0, 8))].code;
  param->groupDues = 0;
  param->schoolId = rt::intValue(rt::valueForKey(settings, "svSchoolId"));
  param->groupNote = "0";
  // Every path from here must hide the waiting view again: the reply handler does it first thing,
  // and the last line does it when the manager could not be asked.
  showWaitingWithTitle(kWaiting, markView(), true);
  std::weak_ptr<SVURNewGroupViewController> weak = self<SVURNewGroupViewController>();
  const bool asked = relations::withRelationsManager([&](relations::RelationsManager& manager) {
    // The reply may come after the user has left the form; the weak pointer is then empty and the
    // result is dropped here.
    manager.createGroup(param, [weak](const relations::RelationsManager::Result& result) {
      auto form = weak.lock();
      if (!form) return;
      form->hide(true);
      if (!result.ok) {
        SVMessage::showDeviceSelectWithTag(100, kFailedTitle, {}, result.error, nullptr);
      } else if (result.record) {
        // Reached only when the result is ok and carries a record.
        form->finishCreation();
      }
    });
  });
  if (!asked) hide(true);
}

void SVURNewGroupViewController::finishCreation() {
  std::weak_ptr<SVURNewGroupViewController> weak = self<SVURNewGroupViewController>();
  SVFZAlertView::showWithTitle(kSuccessTitle, kSuccess, [weak](long) {
    auto form = weak.lock();
    if (!form) return;
    auto navigation = form->navigationController();
    if (!navigation) return;
    // Looks from the bottom of the stack for the add-friend screen by class name. Popping to it
    // removes the form and the screens between them, such as the category grid. If it is not on
    // the stack, the form stays open.
    for (const auto& screen : navigation->viewControllers()) {
      if (screen->className() == kAddFriendScreen) {
        navigation->popToViewController(screen, true);
        // Leaves the loop at once, since the pop changes the stack being walked.
        return;
      }
    }
  }, "确定");
}

/*
 * Builds a small modal editor over a host view, with the type number choosing both the controls
 * made when it is shown and the check made when it is committed. showInView must run before
 * commit, which reads the controls built for that type. A button tap or a tap on the dimming layer
 * arrives through a weakly held self; an accepted value goes to the delegate as a one-key
 * dictionary, and only then does the dialog leave its host. A refused value raises an alert and
 * leaves the controls as they were.
 */
#include "me/views/SVMSModifyView.h"

#include "platform/runtime/core/Object.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/runtime/time/Date.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Control.h"
#include "platform/ui/views/DatePicker.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {

constexpr double kPanelWidth = 271;
constexpr double kPanelHeightOneField = 95;
constexpr double kPanelHeightTwoFields = 130;
constexpr double kInset = 10;
constexpr double kFieldHeight = 30;
constexpr double kButtonHeight = 44;
constexpr double kFontSize = 16;

// Refuses typing into a name field that already holds the most characters.
class NameLengthLimit : public ui::TextFieldDelegate {
 public:
  bool textField(ui::TextField& field, rt::Range, const std::string& replacement) override {
    // The length tested is the one before the edit, so typing is accepted at 19 units and refused
    // at 20. An empty replacement is a deletion and must pass, or a full name could not be
    // shortened.
    if (replacement.empty() || rt::utf16Length(field.text()) < SVMSModifyView::kMaximumNameLength) return true;
    ui::AlertView::create(SVMSModifyView::kAlertTitle, SVMSModifyView::kNameTooLong, nullptr, "确定")->show();
    return false;
  }
};

}  // namespace

// The dialog must be owned by a shared_ptr, since showing, committing and dismissing all call
// shared_from_this().
std::shared_ptr<SVMSModifyView> SVMSModifyView::create(const ui::Rect& frame, int type) {
  auto view = std::make_shared<SVMSModifyView>();
  view->initWithFrame(frame, type);
  return view;
}

void SVMSModifyView::initWithFrame(const ui::Rect& frame, int type) {
  ui::View::initWithFrame(frame);
  type_ = type;
}

void SVMSModifyView::showInView(const std::shared_ptr<ui::View>& view, const std::string& title,
                                const rt::Json& userInfo) {
  (void)title;
  superView_ = view;
  // The dialog owns the controls and they keep these handlers, so a strong capture would form a
  // cycle and the dialog would never be freed.
  std::weak_ptr<SVMSModifyView> weakSelf = std::static_pointer_cast<SVMSModifyView>(shared_from_this());

  backgroud_ = ui::View::make<ui::Control>(bounds());
  backgroud_->setBackgroundColor(ui::Color::rgb(0.16, 0.17, 0.21, 0.5));
  backgroud_->addTarget(this, [weakSelf](ui::Control&) {
    if (auto self = weakSelf.lock()) self->toDismiss();
  }, ui::ControlEventTouchUpInside);
  addSubview(backgroud_);

  // The picker brings its own panel and skips addButtons, so okButton_ and cancelButton_ stay null
  // for this type.
  if (type_ == kTypeBirthday) {
    buildDatePicker();
    view->addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
    return;
  }
  const bool twoFields = type_ == kTypeNewPassword || type_ == kTypeIntroduce;
  const double panelHeight = twoFields ? kPanelHeightTwoFields : kPanelHeightOneField;
  const ui::Rect area = bounds();
  mainView_ = ui::View::make<ui::ImageView>(ui::RectMake((area.width() - kPanelWidth) / 2,
                                                         (area.height() - panelHeight) / 2, kPanelWidth, panelHeight));
  // The inputs and buttons are children of this image view, so it has to take part in touch
  // handling for them to be reached.
  mainView_->setUserInteractionEnabled(true);
  if (twoFields) {
    mainView_->setBackgroundColor(ui::Color::whiteColor());
    mainView_->layer().setCornerRadius(10);
  } else {
    mainView_->setImage(ui::Image::named("tanchu_bg")->stretchableImage(16, 16));
  }
  addSubview(mainView_);

  // Each branch below moves this to the lower edge of its last input, from which addButtons places
  // the separator line.
  double inputsBottom = kInset;
  if (type_ == kTypeIntroduce) {
    textView_ = ui::TextView::create(ui::RectMake(kInset, kInset, kPanelWidth - 2 * kInset, 65));
    textView_->setFont(ui::Font::systemFont(kFontSize));
    textView_->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
    if (userInfo.is_string()) textView_->setText(userInfo.get<std::string>());
    mainView_->addSubview(textView_);
    inputsBottom = textView_->frame().maxY();
  } else if (twoFields) {
    // Without a string this stays empty, and the comparison in commit then cannot match, because
    // the confirmation must first have at least six units.
    oldPassword_ = userInfo.is_string() ? userInfo.get<std::string>() : std::string();
    // Despite the member names, oldPwdText_ takes the new password and newPwdText_ its repetition.
    // They start at y 10 and 50, so the inputs end at 80, above the buttons at 86.
    oldPwdText_ = makePasswordField(kInset, "新密码,6位以上数字或字母");
    newPwdText_ = makePasswordField(kInset * 2 + kFieldHeight, "确认密码,6位以上数字或字母");
    inputsBottom = newPwdText_->frame().maxY();
  } else if (type_ == kTypeSex) {
    buildSexChoice(userInfo);
    inputsBottom = girlBtn_->frame().maxY();
  } else if (type_ == kTypeName) {
    // A relation page renames a discussion; everyone else edits a person's name.
    auto* host = dynamic_cast<rt::Object*>(delegate().get());
    // The host's class is read here, once, so the delegate has to be set before the dialog is
    // shown; with no delegate the placeholder for a person's name is used.
    const bool discussion = host && host->className() == "SVURInformationVC";
    textField_ = makePasswordField(kInset, discussion ? "请输入讨论组名称" : "请输入名字");
    // makePasswordField hides what is typed, which has to be undone for a name.
    textField_->setSecureTextEntry(false);
    // The member keeps the limit object alive as long as the dialog, whatever hold the field takes
    // on it.
    nameLimit_ = std::make_shared<NameLengthLimit>();
    textField_->setDelegate(nameLimit_);
    if (userInfo.is_string()) textField_->setText(userInfo.get<std::string>());
    inputsBottom = textField_->frame().maxY();
  } else {
    // Type 5 and any type number without a branch of its own end up here, matching the last branch
    // of commit.
    textField_ = makePasswordField(kInset, "请输入旧密码");
    if (userInfo.is_string()) textField_->setText(userInfo.get<std::string>());
    inputsBottom = textField_->frame().maxY();
  }
  addButtons(inputsBottom);
  view->addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
  // Focus is requested only after the dialog has joined the host's view tree; the single-line
  // fields wait for a tap.
  if (textView_) textView_->becomeFirstResponder();
}

// Adds the field to mainView_, so the panel must already exist. Entry is hidden by default, and
// the name type turns that off afterwards.
std::shared_ptr<ui::TextField> SVMSModifyView::makePasswordField(double y, const std::string& placeholder) {
  auto field = ui::TextField::create(ui::RectMake(kInset, y, kPanelWidth - 2 * kInset, kFieldHeight));
  field->setFont(ui::Font::systemFont(kFontSize));
  field->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
  field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  field->setSecureTextEntry(true);
  field->setPlaceholder(placeholder);
  mainView_->addSubview(field);
  return field;
}

void SVMSModifyView::addButtons(double inputsBottom) {
  const double panelHeight = mainView_->frame().height();
  // Centres the line in the gap between the inputs and the buttons: with one field, the inputs end
  // at 40 and the buttons start at 95 - 44 = 51, giving 45.5.
  const double lineY = inputsBottom + (panelHeight - kButtonHeight - inputsBottom) / 2;
  auto line = ui::View::create(ui::RectMake(0, lineY, kPanelWidth, 0.5));
  line->setBackgroundColor(ui::Color::lightGray());
  mainView_->addSubview(line);

  std::weak_ptr<SVMSModifyView> weakSelf = std::static_pointer_cast<SVMSModifyView>(shared_from_this());
  const double top = panelHeight - kButtonHeight;
  auto makeButton = [&](double x, const char* title) {
    auto button = ui::Button::create(ui::RectMake(x, top, kPanelWidth / 2, kButtonHeight));
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(ui::Color::rgb255(0, 122, 255), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(kFontSize));
    mainView_->addSubview(button);
    return button;
  };
  okButton_ = makeButton(0, "确定");
  okButton_->addTarget(this, [weakSelf](ui::Control&) {
    auto self = weakSelf.lock();
    // The dialog closes only when commit accepts the input, so after a refusal the user can
    // correct what was entered.
    if (self && self->commit()) self->toDismiss();
  }, ui::ControlEventTouchUpInside);
  cancelButton_ = makeButton(kPanelWidth / 2, "取消");
  cancelButton_->addTarget(this, [weakSelf](ui::Control&) {
    if (auto self = weakSelf.lock()) self->toDismiss();
  }, ui::ControlEventTouchUpInside);
  auto divider = ui::View::create(ui::RectMake(kPanelWidth / 2, top, 0.5, kButtonHeight));
  divider->setBackgroundColor(ui::Color::lightGray());
  mainView_->addSubview(divider);
}

void SVMSModifyView::buildSexChoice(const rt::Json& userInfo) {
  // The initial choice must be settled before the buttons are made, because makeChoice reads
  // selection_ to mark one of them. Any other text leaves selection_ unchanged, which is -1 on a
  // new dialog.
  const std::string initial = userInfo.is_null() ? std::string() : rt::stringValue(userInfo);
  if (initial == "女" || initial == "0") selection_ = 0;
  if (initial == "男" || initial == "1") selection_ = 1;
  std::weak_ptr<SVMSModifyView> weakSelf = std::static_pointer_cast<SVMSModifyView>(shared_from_this());
  auto makeChoice = [&](double x, const char* title, int tag) {
    auto button = ui::Button::create(ui::RectMake(x, 0, kPanelWidth / 2, 50));
    button->setTag(tag);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
    button->setImage(ui::Image::named("dispose_normal"), ui::ControlStateNormal);
    button->setImage(ui::Image::named("dispose_push"), ui::ControlStateHighlighted);
    button->setImage(ui::Image::named("dispose_push"), ui::ControlStateSelected);
    // Tags map to selection values by subtracting kGirlTag: 100 gives 0 and 101 gives 1. With -1
    // neither button is marked.
    button->setSelected(selection_ == tag - kGirlTag);
    button->addTarget(this, [weakSelf](ui::Control& sender) {
      auto self = weakSelf.lock();
      if (auto* pressed = dynamic_cast<ui::Button*>(&sender); self && pressed) self->pressSexBtn(*pressed);
    }, ui::ControlEventTouchUpInside);
    mainView_->addSubview(button);
    return button;
  };
  girlBtn_ = makeChoice(0, "女", kGirlTag);
  boyBtn_ = makeChoice(kPanelWidth / 2, "男", kBoyTag);
}

void SVMSModifyView::pressSexBtn(ui::Button& button) {
  const int chosen = static_cast<int>(button.tag()) - kGirlTag;
  // Pressing the chosen button again does nothing, so a choice can be changed but not cleared. A
  // button with a foreign tag, such as 0 giving -100, is ignored.
  if (chosen == selection_ || (chosen != 0 && chosen != 1)) return;
  selection_ = chosen;
  girlBtn_->setSelected(chosen == 0);
  boyBtn_->setSelected(chosen == 1);
}

void SVMSModifyView::buildDatePicker() {
  const ui::Rect area = bounds();
  // The panel sits on the bottom edge: in a 568-point-high host it starts at 568 - 210 = 358.
  mainView_ = ui::View::make<ui::ImageView>(ui::RectMake(0, area.height() - kDatePickerHeight, area.width(), kDatePickerHeight));
  mainView_->setUserInteractionEnabled(true);
  mainView_->setBackgroundColor(ui::Color::whiteColor());
  addSubview(mainView_);
  datePicker_ = ui::DatePicker::create(ui::RectMake(0, 0, area.width(), kDatePickerHeight));
  datePicker_->setDatePickerMode(ui::DatePickerMode::Date);
  // One reading of the clock serves as both limit and start value, so the start can't fall after
  // the limit.
  const rt::Date now = rt::Date::now();
  datePicker_->setMaximumDate(now);
  datePicker_->setDate(now);
  mainView_->addSubview(datePicker_);
}

// Checks the input for the type and builds the dictionary, returning false only on a refusal. It
// doesn't close the dialog; that is left to the caller.
bool SVMSModifyView::commit() {
  rt::Json result = rt::Json::object();
  if (type_ == kTypeSex) {
    if (selection_ != 0 && selection_ != 1) {
      refuse(kChooseSex);
      return false;
    }
    result["sex"] = selection_;
  } else if (type_ == kTypeIntroduce) {
    if (textView_->text().empty()) {
      refuse(kEmptyText);
      return false;
    }
    result["introduce"] = textView_->text();
  } else if (type_ == kTypeBirthday) {
    // The cast drops any fraction of a second.
    result["birthday"] = static_cast<std::int64_t>(datePicker_->date().timeIntervalSince1970());
  } else if (type_ == kTypeNewPassword) {
    const std::string first = oldPwdText_->text();
    const std::string second = newPwdText_->text();
    // The order of the three checks decides which alert appears. With "abcdef" as the current
    // password, "abc" and "abcdef" fail on length, "abcdef" twice is refused as unchanged, and
    // "abcdeg" with "abcdeh" is refused as unequal.
    if (rt::utf16Length(first) < kMinimumPasswordLength || rt::utf16Length(second) < kMinimumPasswordLength) {
      refuse(kEnterNewPassword);
      return false;
    }
    if (second == oldPassword_) {
      refuse(kSameAsOld);
      return false;
    }
    if (second != first) {
      refuse(kNotEqual);
      return false;
    }
    result["newPwd"] = second;
  } else if (type_ == kTypeName) {
    if (textField_->text().empty()) {
      refuse(kEnterName);
      return false;
    }
    result["userName"] = textField_->text();
  } else {
    if (textField_->text().empty()) {
      refuse(kEnterPassword);
      return false;
    }
    result["password"] = textField_->text();
  }
  // A delegate that no longer exists is skipped, and the input still counts as accepted, so the
  // dialog can close.
  if (auto host = delegate()) host->commitToModify(result, std::static_pointer_cast<SVMSModifyView>(shared_from_this()));
  return true;
}

void SVMSModifyView::toDismiss() {
  // Keep this alive while it leaves the host view, which may hold the last reference.
  auto keep = shared_from_this();
  // The picker has no buttons: leaving it delivers the date it shows.
  if (type_ == kTypeBirthday && superview()) (void)commit();
  // Editing ends while the dialog is still in the view tree, so a focused field gives up the
  // keyboard before removal.
  endEditing(true);
  removeFromSuperview();
}

void SVMSModifyView::refuse(const std::string& message) {
  ui::AlertView::create(kAlertTitle, message, nullptr, "确定")->show();
}

#include "me/views/SVMSModifyView.h"

#include "platform/runtime/text/Utf16.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Control.h"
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
    if (replacement.empty() || rt::utf16Length(field.text()) < SVMSModifyView::kMaximumNameLength) return true;
    ui::AlertView::create(SVMSModifyView::kAlertTitle, SVMSModifyView::kNameTooLong, nullptr, "确定")->show();
    return false;
  }
};

}  // namespace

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
  std::weak_ptr<SVMSModifyView> weakSelf = std::static_pointer_cast<SVMSModifyView>(shared_from_this());

  backgroud_ = ui::View::make<ui::Control>(bounds());
  backgroud_->setBackgroundColor(ui::Color::rgb(0.16, 0.17, 0.21, 0.5));
  backgroud_->addTarget(this, [weakSelf](ui::Control&) {
    if (auto self = weakSelf.lock()) self->toDismiss();
  }, ui::ControlEventTouchUpInside);
  addSubview(backgroud_);

  const bool twoFields = type_ == kTypeNewPassword;
  const double panelHeight = twoFields ? kPanelHeightTwoFields : kPanelHeightOneField;
  const ui::Rect area = bounds();
  mainView_ = ui::View::make<ui::ImageView>(ui::RectMake((area.width() - kPanelWidth) / 2,
                                                         (area.height() - panelHeight) / 2, kPanelWidth, panelHeight));
  mainView_->setUserInteractionEnabled(true);
  if (twoFields) {
    mainView_->setBackgroundColor(ui::Color::whiteColor());
    mainView_->layer().setCornerRadius(10);
  } else {
    mainView_->setImage(ui::Image::named("tanchu_bg")->stretchableImage(16, 16));
  }
  addSubview(mainView_);

  double inputsBottom = kInset;
  if (twoFields) {
    oldPassword_ = userInfo.is_string() ? userInfo.get<std::string>() : std::string();
    oldPwdText_ = makePasswordField(kInset, "新密码,6位以上数字或字母");
    newPwdText_ = makePasswordField(kInset * 2 + kFieldHeight, "确认密码,6位以上数字或字母");
    inputsBottom = newPwdText_->frame().maxY();
  } else if (type_ == kTypeName) {
    textField_ = makePasswordField(kInset, "请输入讨论组名称");
    textField_->setSecureTextEntry(false);
    nameLimit_ = std::make_shared<NameLengthLimit>();
    textField_->setDelegate(nameLimit_);
    if (userInfo.is_string()) textField_->setText(userInfo.get<std::string>());
    inputsBottom = textField_->frame().maxY();
  } else {
    textField_ = makePasswordField(kInset, "请输入旧密码");
    if (userInfo.is_string()) textField_->setText(userInfo.get<std::string>());
    inputsBottom = textField_->frame().maxY();
  }
  addButtons(inputsBottom);
  view->addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
}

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

bool SVMSModifyView::commit() {
  rt::Json result = rt::Json::object();
  if (type_ == kTypeNewPassword) {
    const std::string first = oldPwdText_->text();
    const std::string second = newPwdText_->text();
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
  if (auto host = delegate()) host->commitToModify(result, std::static_pointer_cast<SVMSModifyView>(shared_from_this()));
  return true;
}

void SVMSModifyView::toDismiss() {
  // Keep this alive while it leaves the host view, which may hold the last reference.
  auto keep = shared_from_this();
  endEditing(true);
  removeFromSuperview();
}

void SVMSModifyView::refuse(const std::string& message) {
  ui::AlertView::create(kAlertTitle, message, nullptr, "确定")->show();
}

/*
 * Builds the sign-in form and takes the user from school, name and password to the main screen for
 * their role. startLogin checks the form and looks the account up, lookedUp handles the answer,
 * selectId signs in with one user id, and signedIn pushes the next screen. When several accounts
 * match, a strip in the form lists them and selectUser carries on from there. The same strip shows
 * saved users, who fill the form and bring their user id along. A non-empty selectUserId skips the
 * lookup, so code that changes the school, name or password must clear it. setLayout places the
 * moving views for the three layouts.
 */
#include "english/screens/login/SVKECSLoginViewController.h"

#include <algorithm>

#include "common/base/ControlActions.h"
#include "common/widgets/MyIndicatorView.h"
#include "english/login/EnglishCities.h"
#include "english/login/EnglishLogin.h"
#include "english/login/EnglishSavedUsers.h"
#include "english/manager/EnglishManager.h"
#include "english/screens/guide/SVKECSRisgn.h"
#include "english/screens/login/SVKECSSelectArea.h"
#include "english/screens/login/SVKECSTipsView.h"
#include "english/screens/shell/EnglishLayout.h"
#include "english/screens/student/SVKESMainVC.h"
#include "english/screens/teacher/SVKETMainVC.h"
#include "english/session/SVKECSXYY.h"
#include "foundation/files/SVFileMange.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr double kLoginPanelX = 20;
constexpr double kLoginPanelWidth = 280;
constexpr double kLoginRowHeight = 40;
constexpr double kLoginStripHeight = 80;
constexpr double kLoginStripWidth = 278;
constexpr long kPasswordCaptionTag = 21;

// Ids and numbers may arrive as JSON strings or integers, and both come out as text: "12" and 12
// give "12". Null, fractions, booleans and objects give an empty string, which callers treat as
// absent.
std::string loginText(const rt::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  return "";
}

std::shared_ptr<ui::Label> loginCaption(const std::string& text, const ui::Rect& frame) {
  auto label = ui::Label::create(frame);
  label->setText(text);
  label->setTextColor(ui::Color::white(0.83));
  label->setFont(ui::Font::systemFont(15));
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

void SVKECSLoginViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVKECSLoginViewController>();
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  const double height = screen.height;
  view()->setFrame(ui::RectMake(0, 0, screen.width, height));

  // The address database is copied into the module's folder on first use.
  (void)EnglishCities::databasePath();
  saveUserArray = EnglishSavedUsers::list();

  auto background = ui::ImageView::create(ui::Image::named("KElogin-bg.jpg"));
  background->setFrame(view()->bounds());
  background->setUserInteractionEnabled(true);
  // The recognizer's block holds the screen weakly, because the screen's own view tree owns the
  // recognizer and a strong pointer would form a cycle.
  background->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      this, [weak = std::weak_ptr<SVKECSLoginViewController>(self)](ui::GestureRecognizer&) {
        if (auto alive = weak.lock()) alive->resignKeyBord();
      }));
  view()->addSubview(background);

  auto back = ui::Button::create(ui::RectMake(10, 20, 40, 40));
  back->setImage(ui::Image::named("KEicon_back_normal"), ui::ControlStateNormal);
  onTouchUpInside(back, self, &SVKECSLoginViewController::backTo);
  view()->addSubview(back);

  // Gets no frame here; the setLayout call at the end of viewDidLoad places it.
  headFrame_ = ui::ImageView::create(ui::Image::named("KEmenu-cover"));
  headFrame_->layer().setCornerRadius(40);
  view()->addSubview(headFrame_);
  avatarView_ = ui::ImageView::create(nullptr);
  avatarView_->setFrame(ui::RectMake(4, 4, 80, 80));
  avatarView_->layer().setCornerRadius(40);
  avatarView_->setClipsToBounds(true);
  headFrame_->addSubview(avatarView_);

  formPanel_ = ui::View::create(ui::RectMake(kLoginPanelX, height / 3, kLoginPanelWidth, 120));
  formPanel_->setBackgroundColor(ui::Color::white(1));
  formPanel_->layer().setCornerRadius(4);
  // Clipping hides what lies below the panel's height, so setLayout must make the panel taller
  // when the strip pushes the password row down.
  formPanel_->setClipsToBounds(true);
  view()->addSubview(formPanel_);

  schoolLabel_ = ui::Label::create(ui::RectMake(10, 0, 230, kLoginRowHeight));
  schoolLabel_->setFont(ui::Font::boldSystemFont(17));
  schoolLabel_->setText("请选择学校");
  schoolLabel_->setTextColor(ui::Color::white(0.83));
  schoolLabel_->setUserInteractionEnabled(true);
  schoolLabel_->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      this, [weak = std::weak_ptr<SVKECSLoginViewController>(self)](ui::GestureRecognizer&) {
        if (auto alive = weak.lock()) alive->selectArea();
      }));
  formPanel_->addSubview(schoolLabel_);
  auto arrow = ui::Button::create(ui::RectMake(kLoginPanelWidth - 40, 0, 40, kLoginRowHeight));
  arrow->setImage(ui::Image::named("KEarrow_normal"), ui::ControlStateNormal);
  onTouchUpInside(arrow, self, &SVKECSLoginViewController::selectArea);
  formPanel_->addSubview(arrow);

  // Makes the two text fields alike. This screen is their delegate, so the textField methods below
  // see the edits of both and tell them apart by pointer.
  auto field = [&](double y, long tag) {
    auto text = ui::TextField::create(ui::RectMake(60, y, 170, kLoginRowHeight));
    text->setTag(tag);
    text->setFont(ui::Font::systemFont(14));
    text->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    text->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
    formPanel_->addSubview(text);
    return text;
  };
  // Strip and password row sit under the name row; the strip opens between them.
  formPanel_->addSubview(loginCaption("姓名", ui::RectMake(10, kLoginRowHeight, 45, kLoginRowHeight)));
  nameField_ = field(kLoginRowHeight, kNameFieldTag);
  nameField_->setReturnKeyType(ui::ReturnKeyType::Next);
  listButton_ = ui::Button::create(ui::RectMake(kLoginPanelWidth - 40, kLoginRowHeight, 40, kLoginRowHeight));
  listButton_->setTag(kListButtonTag);
  listButton_->setImage(ui::Image::named("KEarrow_down"), ui::ControlStateNormal);
  onTouchUpInside(listButton_, self, &SVKECSLoginViewController::list);
  formPanel_->addSubview(listButton_);
  auto passwordCaption = loginCaption("密码", ui::RectMake(10, 2 * kLoginRowHeight, 45, kLoginRowHeight));
  // The caption is not kept in a field; setLayout finds it by this tag to move it together with
  // the password field.
  passwordCaption->setTag(kPasswordCaptionTag);
  formPanel_->addSubview(passwordCaption);
  passWordsField_ = field(2 * kLoginRowHeight, kPassWordsFieldTag);
  passWordsField_->setSecureTextEntry(true);
  passWordsField_->setReturnKeyType(ui::ReturnKeyType::Done);
  // Separators at 40 and 80, the lower edges of the school and name rows. setLayout leaves them in
  // place, so the second one marks where the strip opens.
  for (double y : {kLoginRowHeight, 2 * kLoginRowHeight}) {
    auto line = ui::View::create(ui::RectMake(0, y, kLoginPanelWidth, 1));
    line->setBackgroundColor(ui::Color::white(0.925));
    formPanel_->addSubview(line);
  }

  loginButton_ = ui::Button::create(ui::RectMake(kLoginPanelX, height / 3 + 140, kLoginPanelWidth, 40));
  loginButton_->layer().setCornerRadius(8);
  loginButton_->setBackgroundImage(ui::Image::named("KEbtn-login-normal"), ui::ControlStateNormal);
  loginButton_->setBackgroundImage(ui::Image::named("KEbtn-login-ac"), ui::ControlStateHighlighted);
  loginButton_->setTitle("登    录", ui::ControlStateNormal);
  loginButton_->setTitleColor(ui::Color::white(1), ui::ControlStateNormal);
  onTouchUpInside(loginButton_, self, &SVKECSLoginViewController::startLogin);
  view()->addSubview(loginButton_);

  applyButton_ = ui::Button::create(
      ui::RectMake((screen.width - 100) / 2, height - 55 - englishStatusShift(), 100, 30));
  applyButton_->setTag(kApplyButtonTag);
  applyButton_->setTitle("申请开通", ui::ControlStateNormal);
  applyButton_->setTitleColor(ui::Color::rgb(0.145, 0.471, 0.882, 1), ui::ControlStateNormal);
  onTouchUpInside(applyButton_, self, &SVKECSLoginViewController::resignOrGetPassWords);
  view()->addSubview(applyButton_);

  // The list button makes sense only with saved users. The first of them fills the form, including
  // its user id, so pressing login can go straight to sign-in.
  listButton_->setHidden(saveUserArray.empty());
  if (!saveUserArray.empty()) fillFromRecord(saveUserArray[0], true);
  // Must come after the views are created, as setLayout uses the head picture, panel, fields and
  // buttons without null checks. A duration of 0 places them without visible motion.
  setLayout(Layout::Rest, 0);
}

// chooseSchool stores the school without touching the label, so the name is shown here when this
// screen comes back into view. Without a school name the label keeps its present text.
void SVKECSLoginViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
  const std::string name = loginText(rt::valueForKey(schoolDic, "schoolName"));
  if (schoolDic.is_object() && !name.empty()) {
    schoolLabel_->setText(name);
    schoolLabel_->setTextColor(ui::Color::white(0.2));
  }
}

// Moves the form between Rest, Editing and StripOpen. With a height of 480, Rest puts the panel at
// 160 and the login button at 300. StripOpen lifts both by 40 and adds 80 for the strip, so the
// panel sits at 120, is 200 high, and the button lands at 340.
void SVKECSLoginViewController::setLayout(Layout layout, double duration) {
  layout_ = layout;
  const double height = view()->bounds().size.height;
  const double lift = layout == Layout::Rest ? 0 : 40;
  const double strip = layout == Layout::StripOpen ? kLoginStripHeight : 0;
  // The strip is created on first use by clearStrip, so it may still be null here. In Rest and
  // Editing its height is 0 and it is hidden.
  if (strip_) {
    strip_->setHidden(strip == 0);
    strip_->setFrame(ui::RectMake(1, kLoginRowHeight * 2, kLoginStripWidth, strip));
  }
  listButton_->setImage(ui::Image::named(strip > 0 ? "KEarrow_up" : "KEarrow_down"), ui::ControlStateNormal);
  ui::View::animateWithDuration(duration, [this, height, lift, strip] {
    headFrame_->setFrame(ui::RectMake((view()->bounds().size.width - 88) / 2, 0.1167 * height - lift, 88, 88));
    formPanel_->setFrame(ui::RectMake(kLoginPanelX, height / 3 - lift, kLoginPanelWidth, 120 + strip));
    // The password row moves down under an open strip.
    for (const auto& sub : formPanel_->subviews()) {
      const ui::Rect frame = sub->frame();
      const bool passwordRow = sub == passWordsField_ || sub->tag() == kPasswordCaptionTag;
      // Only y changes: 80 with the strip closed, 160 with it open. Setting it from constants
      // rather than adding to the old value keeps repeated calls from drifting.
      if (passwordRow) sub->setFrame(ui::RectMake(frame.origin.x, 2 * kLoginRowHeight + strip, frame.size.width, frame.size.height));
    }
    loginButton_->setFrame(ui::RectMake(kLoginPanelX, height / 3 + 140 - lift + strip, kLoginPanelWidth, 40));
  });
}

void SVKECSLoginViewController::showTips(const std::string& tips) {
  // One overlay at a time: while one is up, a further call returns and the first text stays.
  // removeTips finds it by the same tag.
  if (view()->viewWithTag(kTipsViewTag)) return;
  const double shift = englishStatusShift();
  auto overlay = ui::View::make<SVKECSTipsView>(
      ui::RectMake(0, shift, view()->bounds().size.width, view()->bounds().size.height - shift));
  overlay->setTag(kTipsViewTag);
  auto spinner = ui::View::make<MyIndicatorView>(ui::RectMake(30, 10, 40, 40));
  spinner->startAnimating();
  overlay->setCenterLogView(spinner);
  overlay->setTips(tips);
  overlay->reloadSubViews();
  view()->addSubview(overlay);
}

void SVKECSLoginViewController::removeTips() {
  if (auto overlay = view()->viewWithTag(kTipsViewTag)) overlay->removeFromSuperview();
}

void SVKECSLoginViewController::showAlert(const std::string& message, const std::string& button) {
  ui::AlertView::create("提示", message, nullptr, button)->show();
}

void SVKECSLoginViewController::startLogin() {
  // Ending the edit first lets textFieldDidEndEditing compare the field with the stored value and
  // clear selectUserId if it changed. Done later, the id of an earlier account could be used with
  // the new name.
  nameField_->endEditing(true);
  passWordsField_->endEditing(true);
  userName = nameField_->text();
  passWords = passWordsField_->text();
  const std::string schoolId = english::EnglishLogin::schoolIdOf(schoolDic);
  if (userName.empty() || passWords.empty() || schoolId.empty()) return showAlert(kEmptyForm, "确 定");
  auto manager = english::EnglishManager::current();
  if (!manager) return;
  showTips("亲，正在登录请稍候");
  // The account is already known, from a saved user or an earlier choice, so the lookup is
  // skipped. role and pointNum must then already belong to this id. A failed sign-in leaves the id
  // set, so a retry with the same form also comes this way.
  if (!selectUserId.empty()) return selectId(selectUserId);
  // The answer may come after the screen is gone; the weak pointer then turns the callback into a
  // no-op.
  std::weak_ptr<SVKECSLoginViewController> weak = this->self<SVKECSLoginViewController>();
  manager->lookUpModuleAccount(schoolId, userName, passWords, [weak](const english::LookupResult& result) {
    if (auto screen = weak.lock()) screen->lookedUp(result);
  });
}

void SVKECSLoginViewController::lookedUp(const english::LookupResult& result) {
  switch (result.outcome) {
    case english::LookupOutcome::Refused:
      removeTips();
      // The alert text picks the button caption: a message containing "!!" gets "确 定", another one
      // "确定".
      return showAlert(result.alert, result.alert.rfind("!!") != std::string::npos ? "确 定" : "确定");
    case english::LookupOutcome::One: {
      // This outcome needs at least one account in the result. The overlay from startLogin stays
      // up through selectId until signedIn removes it.
      const rt::Json& entry = result.accounts.front();
      role = static_cast<int>(rt::intValue(rt::valueForKey(entry, "role")));
      pointNum = loginText(rt::valueForKey(entry, "pointNum"));
      return selectId(loginText(rt::valueForKey(entry, "userId")));
    }
    case english::LookupOutcome::Several:
      // The user has to pick now, so the overlay must go. The accounts are kept in userInfoArray
      // because selectUser looks the choice up there by index.
      removeTips();
      userInfoArray = result.accounts;
      return creatScrollItem(userInfoArray);
  }
}

// Second step of the login. It sends the fields as they stand, so schoolDic, userName, passWords,
// role and pointNum have to be set before the call.
void SVKECSLoginViewController::selectId(const std::string& userId) {
  selectUserId = userId;
  auto manager = english::EnglishManager::current();
  // Without a manager no answer will come, so the overlay is removed here instead of in signedIn.
  if (!manager) return removeTips();
  english::LoginForm form;
  form.schoolDic = schoolDic;
  form.userName = userName;
  form.passWords = passWords;
  form.selectUserId = userId;
  form.role = role;
  form.pointNum = pointNum;
  std::weak_ptr<SVKECSLoginViewController> weak = this->self<SVKECSLoginViewController>();
  manager->signInModuleAccount(form, [weak](const english::SignInResult& result) {
    if (auto screen = weak.lock()) screen->signedIn(result);
  });
}

void SVKECSLoginViewController::signedIn(const english::SignInResult& result) {
  // Runs before the result is tested, so the overlay goes away after success and failure alike.
  removeTips();
  if (!result.signedIn) return showAlert(result.alert, "确定");
  access_token = loginText(rt::valueForKey(result.record, "access_token"));
  openid = loginText(rt::valueForKey(result.record, "openid"));
  avatarPath = result.avatarPath;
  // Data that does not decode to an image leaves the current picture in place.
  if (auto image = ui::Image::imageWithData(result.avatar); image.ok()) avatarView_->setImage(image.value());
  // Read again so that the saved-user strip and its button match the stored list when the user
  // returns to this screen.
  saveUserArray = EnglishSavedUsers::list();
  listButton_->setHidden(saveUserArray.empty());
  auto navigation = navigationController();
  if (!navigation) return;
  std::shared_ptr<ui::ViewController> container;
  // Role 2 opens SVKETMainVC and role 1 SVKESMainVC. With another role container stays null and
  // nothing is pushed.
  if (role == 2) container = ui::ViewController::make<SVKETMainVC>();
  if (role == 1) container = ui::ViewController::make<SVKESMainVC>();
  if (container) navigation->pushViewController(container, true);
}

// Both kinds of strip content start from here. The strip is made once, with height 0 until
// setLayout opens it, and emptied on each call.
void SVKECSLoginViewController::clearStrip() {
  if (!strip_) {
    strip_ = ui::View::make<ui::ScrollView>(ui::RectMake(1, kLoginRowHeight * 2, kLoginStripWidth, 0));
    strip_->setBackgroundColor(ui::Color::white(0.176));
    strip_->setShowsHorizontalScrollIndicator(false);
    strip_->setShowsVerticalScrollIndicator(false);
    strip_->setBounces(false);
    formPanel_->addSubview(strip_);
  }
  // Loops over a copy, because removing a view changes the strip's own list of subviews.
  for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(strip_->subviews())) sub->removeFromSuperview();
  stripRow_.reset();
}

void SVKECSLoginViewController::creatScrollItem(const std::vector<rt::Json>& entries) {
  clearStrip();
  auto title = ui::Label::create(ui::RectMake(5, 2, kLoginStripWidth - 10, 16));
  title->setText("有人与您重名，请选择ID登陆");
  title->setTextColor(ui::Color::white(1));
  title->setFont(ui::Font::systemFont(11));
  title->setBackgroundColor(ui::Color::clear());
  strip_->addSubview(title);
  // Counts four entries to a page, rounded up: 4 entries give 1 page, 5 give 2 and so a content
  // width of 556.
  const std::size_t pages = (entries.size() + 3) / 4;
  strip_->setContentSize(ui::SizeMake(kLoginStripWidth * static_cast<double>(pages), 88));
  strip_->setPagingEnabled(false);
  std::weak_ptr<SVKECSLoginViewController> weak = this->self<SVKECSLoginViewController>();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const long tag = kPickerItemTag + static_cast<long>(i);
    auto item = ui::Button::create(
        ui::RectMake(static_cast<double>(i / 2) * 130, static_cast<double>(i % 2) * 30 + 20, 130, 30));
    item->setTag(tag);
    auto icon = ui::ImageView::create(ui::Image::named("KEicon_normal"));
    icon->setFrame(ui::RectMake(5, 10, 10, 10));
    icon->setTag(kPickerIconTag + static_cast<long>(i));
    item->addSubview(icon);
    auto id = ui::Label::create(ui::RectMake(20, 0, 110, 30));
    id->setText(loginText(rt::valueForKey(entries[i], "userId")));
    id->setTextColor(ui::Color::white(1));
    id->setFont(ui::Font::systemFont(10));
    id->setBackgroundColor(ui::Color::clear());
    item->addSubview(id);
    // The button's tag carries the entry's index, and selectUser subtracts kPickerItemTag to get
    // it back.
    item->addTarget(this, [weak, tag](ui::Control&) {
      if (auto screen = weak.lock()) screen->selectUser(tag);
    }, ui::ControlEventTouchUpInside);
    strip_->addSubview(item);
  }
  setLayout(Layout::StripOpen, 0.5);
}

void SVKECSLoginViewController::selectUser(long tag) {
  // A tag below kPickerItemTag wraps to a huge unsigned value, so the single size check below
  // rejects both ends of the range.
  const std::size_t index = static_cast<std::size_t>(tag - kPickerItemTag);
  if (index >= userInfoArray.size()) return;
  setLayout(Layout::Rest, 0.5);
  const rt::Json entry = userInfoArray[index];
  role = static_cast<int>(rt::intValue(rt::valueForKey(entry, "role")));
  if (strip_) {
    if (auto icon = std::dynamic_pointer_cast<ui::ImageView>(strip_->viewWithTag(kPickerIconTag + static_cast<long>(index))))
      icon->setImage(ui::Image::named("KEnotice"));
  }
  // Kept twice: as text for the login form and as an integer in the shared SVKECSXYY object.
  pointNum = loginText(rt::valueForKey(entry, "pointNum"));
  SVKECSXYY::shareSingleton()->pointNum = static_cast<int>(rt::intValue(rt::valueForKey(entry, "pointNum")));
  // lookedUp removed the first overlay before showing the choices, so a new one is needed for the
  // sign-in.
  showTips("正在登录请稍候");
  selectId(loginText(rt::valueForKey(entry, "userId")));
}

// Opens or closes the strip of saved users. The contents are rebuilt on each press, so they follow
// the current saveUserArray and replace a strip of matching accounts.
void SVKECSLoginViewController::list() {
  nameField_->endEditing(true);
  passWordsField_->endEditing(true);
  creatScrollUserHeader();
  // From Rest and from Editing the strip opens; from StripOpen it closes.
  setLayout(layout_ == Layout::StripOpen ? Layout::Rest : Layout::StripOpen, 0.5);
}

void SVKECSLoginViewController::creatScrollUserHeader() {
  clearStrip();
  const double n = static_cast<double>(saveUserArray.size());
  // Each user takes 70 points and the row is centred on 139, half the strip's width. Two users
  // start at 69; from four on the result would be negative, so the row starts at 0 and scrolls.
  stripRow_ = ui::View::make<ui::ScrollView>(ui::RectMake(std::max(0.0, 139 - 35 * n), 0, kLoginStripWidth, kLoginStripHeight));
  stripRow_->setPagingEnabled(true);
  stripRow_->setShowsHorizontalScrollIndicator(false);
  stripRow_->setContentSize(ui::SizeMake(70 * n, kLoginStripHeight));
  std::weak_ptr<SVKECSLoginViewController> weak = this->self<SVKECSLoginViewController>();
  for (std::size_t j = 0; j < saveUserArray.size(); ++j) {
    const double x = 70 * static_cast<double>(j);
    const long tag = kSavedUserTag + static_cast<long>(j);
    auto button = ui::Button::create(ui::RectMake(x, 5, 54, 54));
    button->setTag(tag);
    button->layer().setCornerRadius(27);
    button->setClipsToBounds(true);
    if (auto image = savedAvatar(saveUserArray[j])) button->setImage(image, ui::ControlStateNormal);
    button->addTarget(this, [weak, tag](ui::Control&) {
      if (auto screen = weak.lock()) screen->selectLocalUser(tag);
    }, ui::ControlEventTouchUpInside);
    stripRow_->addSubview(button);
    auto name = ui::Label::create(ui::RectMake(x, 60, 54, 15));
    name->setText(loginText(rt::valueForKey(saveUserArray[j], "userName")));
    name->setTextColor(ui::Color::white(1));
    name->setFont(ui::Font::systemFont(12));
    name->setTextAlignment(ui::TextAlignment::Center);
    name->setBackgroundColor(ui::Color::clear());
    stripRow_->addSubview(name);
  }
  strip_->addSubview(stripRow_);
}

// Returns null when there is no folder, no stored path or no readable image. The stored path is
// joined to the folder as it stands, with no separator added.
std::shared_ptr<ui::Image> SVKECSLoginViewController::savedAvatar(const rt::Json& record) const {
  auto folder = SVFileMange::getKelpaEnglish_FilePath();
  const std::string relative = loginText(rt::valueForKey(record, "avatarPath"));
  if (!folder || relative.empty()) return nullptr;
  auto image = ui::Image::imageWithContentsOfFile(folder->string() + relative);
  return image.ok() ? image.value() : nullptr;
}

// Loads a saved user into both the fields and the members. They have to match, or
// textFieldDidEndEditing would take the difference for an edit and clear selectUserId.
void SVKECSLoginViewController::fillFromRecord(const rt::Json& record, bool atLoad) {
  schoolDic = rt::valueForKey(record, "schoolDic");
  userName = loginText(rt::valueForKey(record, "userName"));
  passWords = loginText(rt::valueForKey(record, "passWords"));
  nameField_->setText(userName);
  passWordsField_->setText(passWords);
  selectUserId = loginText(rt::valueForKey(record, "selectUserId"));
  openid = loginText(rt::valueForKey(record, "openid"));
  avatarPath = loginText(rt::valueForKey(record, "avatarPath"));
  pointNum = rt::valueForKey(record, "pointNum");
  role = static_cast<int>(rt::intValue(rt::valueForKey(record, "role")));
  auto image = savedAvatar(record);
  // The stock picture is used only while the screen loads. Choosing a saved user without a picture
  // sets a null image, so the previous user's face does not remain.
  if (!image && atLoad) image = ui::Image::named("avatar.png");
  avatarView_->setImage(image);
  const std::string name = loginText(rt::valueForKey(schoolDic, "schoolName"));
  if (!name.empty()) {
    schoolLabel_->setText(name);
    schoolLabel_->setTextColor(ui::Color::white(0.2));
  }
}

// Fills the form and closes the strip, but does not sign in; the user still presses login. The
// index check works as in selectUser.
void SVKECSLoginViewController::selectLocalUser(long tag) {
  const std::size_t index = static_cast<std::size_t>(tag - kSavedUserTag);
  if (index >= saveUserArray.size()) return;
  fillFromRecord(saveUserArray[index], false);
  setLayout(Layout::Rest, 0.25);
}

// An account belongs to a school, so another school empties name, password and user id. Going from
// school 12 to 15 clears them, choosing 12 again keeps them. With no school set the old id counts
// as 0, so a first choice with a nonzero id clears them too.
void SVKECSLoginViewController::chooseSchool(const rt::Json& school) {
  const auto idOf = [](const rt::Json& dic) { return rt::intValue(rt::valueForKey(dic, "schoolId")); };
  if (idOf(school) != (schoolDic.is_object() ? idOf(schoolDic) : 0)) {
    nameField_->setText("");
    passWordsField_->setText("");
    selectUserId.clear();
  }
  schoolDic = school;
}

// Also closes an open strip, since the layout goes back to Rest from whichever state it was in.
void SVKECSLoginViewController::resignKeyBord() {
  nameField_->endEditing(true);
  passWordsField_->endEditing(true);
  setLayout(Layout::Rest, 0.25);
}

void SVKECSLoginViewController::selectArea() {
  if (auto navigation = navigationController()) navigation->pushViewController(ui::ViewController::make<SVKECSSelectArea>(), true);
}

void SVKECSLoginViewController::resignOrGetPassWords() {
  auto navigation = navigationController();
  if (!navigation) return;
  auto page = ui::ViewController::make<SVKECSRisgn>();
  // Title and message are set before the push, so the page already has them when it is shown.
  page->cityName = "申请开通";
  page->message = kApplyMessage;
  navigation->pushViewController(page, true);
}

void SVKECSLoginViewController::backTo() {
  auto navigation = navigationController();
  if (!navigation) return;
  // viewWillAppear hid the navigation bar, so it is shown again before the previous screen
  // returns.
  navigation->setNavigationBarHidden(false, false);
  (void)navigation->popViewControllerAnimated(true);
}

bool SVKECSLoginViewController::textFieldShouldReturn(ui::TextField& field) {
  // Return in the name field moves on to the password; in the password field it submits the form
  // and closes the keyboard.
  if (&field == nameField_.get()) {
    (void)passWordsField_->becomeFirstResponder();
    return true;
  }
  startLogin();
  resignKeyBord();
  return true;
}

void SVKECSLoginViewController::textFieldDidBeginEditing(ui::TextField&) { setLayout(Layout::Editing, 0.25); }

void SVKECSLoginViewController::textFieldDidEndEditing(ui::TextField& field) {
  // A reference to the stored value that belongs to this field, so the comparison and the update
  // below serve both fields.
  std::string& kept = &field == nameField_.get() ? userName : passWords;
  // Another name or password is another account: look it up again.
  if (field.text() != kept) selectUserId.clear();
  kept = field.text();
}

// Called before a change is made, so the new length is worked out first: 10 units with 3 replaced
// by 5 give 12. Lengths and range are in UTF-16 units. Deletions skip the check, so a text that is
// too long can still be shortened.
bool SVKECSLoginViewController::textField(ui::TextField& field, rt::Range range, const std::string& replacement) {
  if (!replacement.empty()) {
    const std::size_t length = rt::utf16Length(field.text()) - range.length + rt::utf16Length(replacement);
    if (length > kFieldLimit) {
      showAlert(kTooLong, "确定");
      return false;
    }
  }
  // A changed name makes the typed password stale, so it is emptied. This comes after the length
  // check, so a refused change leaves the password alone.
  if (&field == nameField_.get()) passWordsField_->setText("");
  return true;
}

// Clearing the name empties the password as well, the same rule as for a typed change.
bool SVKECSLoginViewController::textFieldShouldClear(ui::TextField& field) {
  if (&field == nameField_.get()) passWordsField_->setText("");
  return true;
}

/*
 * Fills a two-section table from profile_ and turns row taps into edits of that profile. The
 * popup, the area picker and the signature editor all end in alterInformation, whose answer
 * reaches changeFinished; a new picture goes through changeAvatar instead. On success both paths
 * replace profile_ with the row in the result and reload the table, so cells are never patched by
 * hand. The row positions in titleArray_ are repeated as case numbers in the height, cell and tap
 * methods, so these must change together.
 */
#include "me/screens/profile/SVMSMeInfoVC.h"

#include <algorithm>
#include <utility>

#include "common/alerts/SVFZAlertView.h"
#include "common/area/SVReadAreaDatabase.h"
#include "common/navigation/PersonSignInputs.h"
#include "common/navigation/QRCodePageInputs.h"
#include "common/photo/AvatarImage.h"
#include "foundation/helpers/NSStringExtension.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "me/manager/MeManager.h"
#include "me/screens/settings/SVSettingCell.h"
#include "me/views/SVMSModifyView.h"
#include "platform/camera/CaptureSession.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/time/Date.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"

namespace {

// The tags are how cellForRowAtIndexPath finds the extra views again in a reused cell, so they
// must differ from each other.
constexpr int kInfoAvatarTag = 201;
constexpr int kInfoQRTag = 202;
constexpr int kInfoSignTitleTag = 203;
constexpr double kInfoSignWidth = 210;
const ui::Color kInfoBackground = ui::Color::rgb255(239, 239, 244);
const ui::Color kInfoValueColor = ui::Color::rgb255(142, 142, 142);

// An absent field becomes JSON null, which InfoIsWholeNumber refuses, so the birthday and area
// rows stay blank.
rt::Json InfoFieldValue(const SVField& field) { return field ? *field : rt::Json(); }
std::string InfoTextOf(const SVField& field) { return field ? rt::stringValue(*field) : std::string(); }

// Tells whether a value can be read as a number. Strings need digits with at most one leading
// minus: "-5" passes, while "", "-", "+5" and "1.5" do not. A JSON float passes whatever its
// fraction.
bool InfoIsWholeNumber(const rt::Json& value) {
  if (value.is_number_integer() || value.is_number_unsigned()) return true;
  if (value.is_number_float()) return true;
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  if (text.empty()) return false;
  size_t start = text[0] == '-' ? 1 : 0;
  if (start == text.size()) return false;
  for (size_t i = start; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// Lays the text out in an unattached label with unlimited lines and returns the height it needs at
// the signature's width. The row height and the position of the signature's title both come from
// this result, so they agree for the same text.
double InfoSignatureHeight(const std::string& text) {
  auto probe = ui::Label::create(ui::RectMake(0, 0, kInfoSignWidth, 0));
  probe->setFont(ui::Font::systemFont(14));
  probe->setNumberOfLines(0);
  probe->setText(text);
  return probe->sizeThatFits({kInfoSignWidth, 10000}).height;
}

}  // namespace

void SVMSMeInfoVC::initWithNibName(const std::string& nibName, const std::string& bundleName) {
  SVUIViewController::initWithNibName(nibName, bundleName);
  // The outer list gives the sections and the inner lists their rows; the table's counts are taken
  // from here.
  titleArray_ = {{"头像", "名字", "莱帕号", "我的二维码"}, {"性别", "生日", "地区", "个性签名"}};
}

// 1 gives "男" and 0 gives "女"; another number, such as 2, gives "未知".
std::string SVMSMeInfoVC::sexText(const rt::Json& sex) {
  const int value = rt::intValue(sex);
  if (value != 0 && value != 1) return "未知";
  return value == 1 ? "男" : "女";
}

std::string SVMSMeInfoVC::birthdayText(const rt::Json& birthday) {
  // No birthday (or the zero the server sends for none) shows nothing, not 1970.
  if (!InfoIsWholeNumber(birthday)) return "";
  // Seconds counted from 1970. Only zero means none, so negative values remain real dates: -86400
  // is 1969-12-31 in UTC.
  const auto seconds = rt::longLongValue(birthday);
  if (seconds == 0) return "";
  return rt::DateFormatter("yyyy-MM-dd").stringFromDate(rt::Date(static_cast<double>(seconds)));
}

// Blank for a value that is not a number, for a code of zero or below, and for a code the area
// database does not find.
std::string SVMSMeInfoVC::areaText(const rt::Json& nowAddress) {
  if (!InfoIsWholeNumber(nowAddress)) return "";
  const auto code = rt::longLongValue(nowAddress);
  if (code <= 0) return "";
  return SVReadAreaDatabase::queryFullAreaStringWithAreaCode(code, std::nullopt).value_or("");
}

void SVMSMeInfoVC::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVMSMeInfoVC>();
  // A title set before the view loads wins over the default one.
  setBarTitle(title().empty() ? "个人信息" : title());
  setBarLeftTarget(self, &SVMSMeInfoVC::popBack);
  view()->setBackgroundColor(kInfoBackground);
  const double height = ui::Screen::mainScreen().bounds().height();
  // The table starts below the 64 points of the bar and loses the same amount in height: a 568
  // point screen leaves 504.
  mainTableView_ = ui::TableView::create(ui::RectMake(0, 64, 320, height - 64), ui::TableViewStyle::Grouped);
  mainTableView_->setBackgroundColor(kInfoBackground);
  mainTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  mainTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(mainTableView_);
}

void SVMSMeInfoVC::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  // Read again at each appearance, so changes made while another screen was on top show up.
  // Without a current manager profile_ becomes null and the rows show no values, which is why each
  // later use checks it.
  auto me = me::MeManager::current();
  profile_ = me ? me->profile() : nullptr;
  if (mainTableView_) mainTableView_->reloadData();
}

void SVMSMeInfoVC::popBack() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int SVMSMeInfoVC::numberOfSectionsInTableView(ui::TableView&) { return static_cast<int>(titleArray_.size()); }

int SVMSMeInfoVC::numberOfRowsInSection(ui::TableView&, int section) {
  return static_cast<int>(titleArray_.at(static_cast<size_t>(section)).size());
}

// The avatar row is 81 high so that the 50 point picture at 15.5 has equal space above and below.
// The signature row grows with its text: a measured height of 60 gives 85, while anything up to 43
// keeps the standard 43.
std::optional<double> SVMSMeInfoVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0 && indexPath.row == 0) return 81.0;
  if (indexPath.section == 1 && indexPath.row == 3) {
    const double measured = InfoSignatureHeight(profile_ ? InfoTextOf(profile_->myselfIntroduce) : std::string());
    return measured > 43 ? measured + 25 : 43.0;
  }
  return 43.0;
}

std::optional<double> SVMSMeInfoVC::heightForHeaderInSection(ui::TableView&, int) { return 20.0; }
std::optional<double> SVMSMeInfoVC::heightForFooterInSection(ui::TableView&, int) { return 0.1; }

std::shared_ptr<ui::TableViewCell> SVMSMeInfoVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
  // All rows share one reuse identifier, so each cell carries the avatar, the QR icon and the
  // signature title, and the row decides which of them is shown.
  auto cell = std::dynamic_pointer_cast<SVSettingCell>(tableView.dequeueReusableCellWithIdentifier("infoCell"));
  if (!cell) {
    cell = ui::TableViewCell::make<SVSettingCell>(ui::TableViewCellStyle::Value1, "infoCell");
    cell->detailTextLabel()->setFont(ui::Font::systemFont(14));
    cell->detailTextLabel()->setTextColor(kInfoValueColor);
    auto avatar = ui::ImageView::create(nullptr);
    avatar->setFrame(ui::RectMake(235, 15.5, 50, 50));
    avatar->setTag(kInfoAvatarTag);
    cell->contentView()->addSubview(avatar);
    auto qr = ui::ImageView::create(ui::Image::named(kQRIcon));
    qr->setFrame(ui::RectMake(255, 11.5, 20, 20));
    qr->setTag(kInfoQRTag);
    cell->contentView()->addSubview(qr);
    auto signTitle = ui::Label::create(ui::RectMake(15, 10, 80, 25));
    signTitle->setText("个性签名");
    signTitle->setTag(kInfoSignTitleTag);
    cell->contentView()->addSubview(signTitle);
  }
  auto avatar = std::dynamic_pointer_cast<ui::ImageView>(cell->contentView()->viewWithTag(kInfoAvatarTag));
  auto qr = cell->contentView()->viewWithTag(kInfoQRTag);
  auto signTitle = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kInfoSignTitleTag));
  // A reused cell may come from another kind of row, so whatever a single case below changes is
  // first put back: the hidden views, accessory, selection style, line count and font. A new case
  // that alters something else needs its reset here too.
  avatar->setHidden(true);
  qr->setHidden(true);
  signTitle->setHidden(true);
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
  cell->detailTextLabel()->setNumberOfLines(1);
  cell->detailTextLabel()->setFont(ui::Font::systemFont(14));

  const std::string& title = titleArray_.at(static_cast<size_t>(indexPath.section)).at(static_cast<size_t>(indexPath.row));
  cell->textLabel()->setText(title);
  std::string value;
  if (indexPath.section == 0) {
    switch (indexPath.row) {
      case 0:
        avatar->setHidden(false);
        AvatarImage::load(avatar, profile_ ? InfoTextOf(profile_->avatar) : std::string(), kAvatarPlaceholder);
        break;
      case 1:
        value = profile_ ? InfoTextOf(profile_->realName) : std::string();
        break;
      case 2:
        // The id cannot be edited, so the row has neither an indicator nor a highlight, and its
        // tap falls to the default case of didSelectRowAtIndexPath.
        value = (profile_ ? InfoTextOf(profile_->userId) : std::string()) + "     ";
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        break;
      default:
        qr->setHidden(false);
        break;
    }
  } else if (profile_) {
    // Reached only with a profile. Without one the rows of this section keep their plain titles,
    // the signature row included, and have an empty value.
    switch (indexPath.row) {
      case 0:
        value = sexText(InfoFieldValue(profile_->sex));
        break;
      case 1:
        value = birthdayText(InfoFieldValue(profile_->birthday));
        break;
      case 2:
        value = areaText(InfoFieldValue(profile_->nowAddress));
        break;
      default: {
        // The title slot keeps room; the title itself is the separate label.
        cell->textLabel()->setText(std::string(14, ' '));
        value = InfoTextOf(profile_->myselfIntroduce);
        cell->detailTextLabel()->setNumberOfLines(0);
        cell->detailTextLabel()->setFont(ui::Font::systemFont(13));
        const double measured = InfoSignatureHeight(value);
        signTitle->setHidden(false);
        // In a grown row this centres the 25 point title: a measured height of 60 makes the row 85
        // high and puts the title at 30, leaving 30 below it. A row of standard height uses the
        // fixed top of 10.
        signTitle->setFrame(ui::RectMake(15, measured > 43 ? measured / 2 : 10, 80, 25));
        break;
      }
    }
  }
  cell->detailTextLabel()->setText(value);
  cell->setNeedsLayout();
  return cell;
}

void SVMSMeInfoVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  const rt::Json none;
  if (indexPath.section == 0) {
    switch (indexPath.row) {
      case 0:
        // Kept in a member because the sheet's callback compares the sender with it.
        avatarSheet_ = ui::ActionSheet::create("", std::static_pointer_cast<ui::ActionSheetDelegate>(self<SVMSMeInfoVC>()),
                                               "取消", "", {"拍照", "从相册中选择"});
        avatarSheet_->showInView(view());
        break;
      case 1:
        openEditor(SVMSModifyView::kTypeName, "名字", profile_ ? rt::Json(InfoTextOf(profile_->realName)) : none);
        break;
      case 3: {
        auto navigation = navigationController();
        auto card = ui::makeScreen(QRCodePageInputs::kScreen, [&](QRCodePageInputs& in) {
          // Taken through a number, so the card receives the id as plain decimal digits.
          in.userId = profile_ ? std::to_string(rt::longLongValue(InfoFieldValue(profile_->userId))) : std::string();
          in.avatar = profile_ ? InfoTextOf(profile_->avatar) : std::string();
          in.realName = profile_ ? InfoTextOf(profile_->realName) : std::string();
          in.type = 0;
        });
        // Leaving the case here covers both a card screen that could not be made and a missing
        // navigation controller.
        if (!card || !navigation) break;
        card->setHidesBottomBarWhenPushed(true);
        navigation->pushViewController(card, true);
        break;
      }
      default:
        break;  // the id row
    }
    return;
  }
  switch (indexPath.row) {
    case 0:
      openEditor(SVMSModifyView::kTypeSex, "性别", profile_ ? rt::Json(InfoTextOf(profile_->sex)) : none);
      break;
    case 1:
      // The birthday goes to the editor as its raw value, not as the formatted date the row shows;
      // name and sex are passed as text.
      openEditor(SVMSModifyView::kTypeBirthday, "", profile_ ? InfoFieldValue(profile_->birthday) : none);
      break;
    case 2: {
      const double height = ui::Screen::mainScreen().bounds().height();
      // The picker covers the table's area. It stays in selectArea_ because changeFinished calls
      // it once the server has accepted the new area.
      selectArea_ = ui::View::make<SVSelectAreaVIew>(ui::RectMake(0, 64, 320, height - 64));
      selectArea_->setDelegate(std::static_pointer_cast<SVSelectAreaViewDelegate>(self<SVMSMeInfoVC>()));
      view()->addSubview(selectArea_);
      break;
    }
    default:
      openSignatureEditor();
      break;
  }
}

// Opens the popup for one field over the whole view, replacing the one held before. The edited
// value comes back through commitToModify.
void SVMSMeInfoVC::openEditor(int type, const std::string& title, const rt::Json& value) {
  modifyView_ = SVMSModifyView::create(view()->bounds(), type);
  modifyView_->setDelegate(std::static_pointer_cast<ModifyDelegate>(self<SVMSMeInfoVC>()));
  modifyView_->showInView(view(), title, value);
}

void SVMSMeInfoVC::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long buttonIndex) {
  // Answers from a sheet other than the current one, and its cancel button, are ignored.
  if (&sheet != avatarSheet_.get() || buttonIndex == sheet.cancelButtonIndex()) return;
  // The choice is recognised by its title, so the order of the buttons does not matter. Any title
  // other than "拍照" leads to the album, so a third button would need its own test here.
  const std::string choice = sheet.buttonTitleAtIndex(buttonIndex);
  if (choice == "拍照") {
    // Without a camera "拍照" does nothing.
    if (camera::CaptureSession::cameraAvailable()) takeAvatarPhoto();
    return;
  }
  pickAvatar();
}

void SVMSMeInfoVC::takeAvatarPhoto() {
  auto delegate = std::static_pointer_cast<CameraDelgate>(self<SVMSMeInfoVC>());
  // The delegate is handed over while the screen is being made; the photo returns through it.
  auto camera = ui::makeScreen(CameraScreenInputs::kScreen, [&](CameraScreenInputs& in) { in.delegate = delegate; });
  if (camera) presentViewController(camera, true);
}

void SVMSMeInfoVC::captureFinish(ui::ViewController& camera, const std::shared_ptr<ui::Image>& image, int) {
  // Both camera callbacks meet in one method, and the orientation is not used.
  didFinishedPickUpWithCameraViewController(camera, image);
}

void SVMSMeInfoVC::didFinishedPickUpWithCameraViewController(ui::ViewController& camera,
                                                            const std::shared_ptr<ui::Image>& image) {
  // Holds this screen for the rest of the method, so that dismissing the camera cannot release it
  // before the avatar is sent.
  auto keep = self<SVMSMeInfoVC>();
  camera.dismissViewControllerAnimated(true);
  // Without an image the camera is just closed.
  if (image) changeAvatar(squareCropped(image));
}

// Cuts the largest centred square: a 400 by 300 picture gives side 300 at x 50, y 0. Square
// pictures and those with an empty side are returned as they are.
std::shared_ptr<ui::Image> SVMSMeInfoVC::squareCropped(const std::shared_ptr<ui::Image>& picture) {
  if (!picture) return nullptr;
  const ui::Size size = picture->size();
  const double side = std::min(size.width, size.height);
  if (side <= 0 || size.width == size.height) return picture;
  return picture->croppedToRect({(size.width - side) / 2, (size.height - side) / 2, side, side});
}

void SVMSMeInfoVC::pickAvatar() {
  auto& album = camera::PhotoLibrary::shared();
  if (!album.isAvailable()) return;
  // Choosing a picture may take longer than this screen lives, so the callback must not own it.
  std::weak_ptr<SVMSMeInfoVC> weak = self<SVMSMeInfoVC>();
  album.pickImage([weak](const std::shared_ptr<ui::Image>& picked) {
    // The picker edits to a square, as the camera's does: a wide photo must
    // not be squeezed into the square avatar.
    if (auto screen = weak.lock(); screen && picked) screen->changeAvatar(squareCropped(picked));
  });
}

void SVMSMeInfoVC::changeAvatar(const std::shared_ptr<ui::Image>& picked) {
  auto me = me::MeManager::current();
  // Checked before the waiting notice goes up, because the notice is taken down in the request's
  // callback.
  if (!picked || !me) return;
  showWaitingWithTitle(NSStringExtension::_tr(kWaiting), markView());
  std::weak_ptr<SVMSMeInfoVC> weak = self<SVMSMeInfoVC>();
  me->changeAvatar(picked, [weak](const me::MeResult& result) {
    auto again = weak.lock();
    if (!again) return;
    // Hidden before the result is looked at, so success and failure both clear the notice.
    again->hide(true);
    if (!result.ok) {
      SVFZAlertView::showWithTitle("温馨提示", result.error, nullptr, "确定");
      return;
    }
    // Replaced before the reload, since the cells read profile_. After a failure the old profile
    // stays on show.
    again->profile_ = result.profile;
    again->mainTableView_->reloadData();
  });
}

// Pushes the text editor filled with the current signature, or with nothing when there is no
// profile. The finished text arrives in signatureEdited through a callback that holds this screen
// weakly.
void SVMSMeInfoVC::openSignatureEditor() {
  auto navigation = navigationController();
  std::weak_ptr<SVMSMeInfoVC> weak = self<SVMSMeInfoVC>();
  const std::string current = profile_ ? InfoTextOf(profile_->myselfIntroduce) : std::string();
  auto editor = ui::makeScreen(PersonSignInputs::kScreen, [&](PersonSignInputs& in) {
    in.setTheRightTitle("完成");
    in.setCenterTitle("个性签名");
    in.setMaxLength(kSignatureMaxLength);
    in.setType(PersonSignInputs::kTypePersonalSignature);
    in.setContentText(current);
    in.setContentCallback([weak](const std::string& text) {
      if (auto screen = weak.lock()) screen->signatureEdited(text);
    });
  });
  if (editor && navigation) navigation->pushViewController(editor, true);
}

void SVMSMeInfoVC::signatureEdited(const std::string& text) {
  // Sent as edited, an emptied signature too.
  showWaitingWithTitle(NSStringExtension::_tr(kWaiting), markView());
  alterInformation(rt::Json{{"introduce", text}}, false);
}

// The popup supplies the field names along with the values, so they are passed on unchanged.
void SVMSMeInfoVC::commitToModify(const rt::Json& values, const std::shared_ptr<SVMSModifyView>&) {
  showWaitingWithTitle(NSStringExtension::_tr(kWaiting), markView());
  alterInformation(values, false);
}

// Only the code is sent; the area's name is ignored because the row looks it up from the stored
// code. The true flag lets changeFinished tell the picker about the success.
void SVMSMeInfoVC::getAreaStringWithString(const std::string&, const std::string& code) {
  alterInformation(rt::Json{{"address", code}}, true);
}

void SVMSMeInfoVC::alterInformation(const rt::Json& fields, bool area) {
  auto me = me::MeManager::current();
  if (!me) return;
  std::weak_ptr<SVMSMeInfoVC> weak = self<SVMSMeInfoVC>();
  // The area flag travels with the request, so each answer is treated by the kind of change that
  // caused it even if another one has started meanwhile.
  me->changeProfile(fields, [weak, area](const me::MeResult& result) {
    if (auto screen = weak.lock()) screen->changeFinished(result, area);
  });
}

// Common end of every change sent by alterInformation. It hides the notice even for an area
// change, which raised none.
void SVMSMeInfoVC::changeFinished(const me::MeResult& result, bool area) {
  hide(true);
  if (!result.ok) {
    // A failure without an error text ends silently, with the old values still in the table.
    if (!result.error.empty()) SVFZAlertView::showWithTitle("温馨提示", result.error, nullptr, "确定");
    return;
  }
  // The picker stores the area only after the server has accepted it, so a refused choice is not
  // kept.
  if (area && selectArea_) selectArea_->storeArea();
  profile_ = result.profile;
  mainTableView_->reloadData();
}

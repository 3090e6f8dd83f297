/*
 * Shows one QR card on a layout of fixed positions 320 points wide and lets the user save it.
 * viewDidLoad first completes the name and avatar inputs, then builds the views from them and
 * starts the image loads, so that order matters. The save button takes a snapshot of the view and
 * hands it to the photo album. Both the early failure and the album's answer end in saveFinished,
 * which picks the alert text.
 */
#include "me/screens/qr/SVMSQRCodeViewController.h"

#include <fmt/format.h>

#include "common/alerts/SVFZAlertView.h"
#include "common/navigation/CustomBarButtonItem.h"
#include "common/photo/AvatarImage.h"
#include "common/qr/SVCustomIos7ViewController.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/session/UserSession.h"
#include "me/manager/MeManager.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

// Strips the card-link ending from the prefix if it is there, then appends the picture path and
// query. For example, "HOST/qr/card/" with type 1 and id "a&b" gives
// "HOST/qr/gcard/?type=1&id=a%26b&stream=true". The escaping keeps such an id from splitting the
// query.
std::string SVMSQRCodeViewController::cardImageURL(const std::string& cardHostPrefix, int type, const std::string& id) {
  // The card links live under "<host>/qr/card/"; the pictures beside them.
  std::string base = cardHostPrefix;
  const std::string links = "/qr/card/";
  // The ends_with test also guarantees that the size subtraction cannot wrap below zero. A prefix
  // without this ending is used whole.
  if (base.ends_with(links)) base.resize(base.size() - links.size());
  return fmt::format("{}/qr/gcard/?type={}&id={}&stream=true", base, type, rt::percentEscape(id, rt::kUrlUnreservedCharacters));
}

void SVMSQRCodeViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVMSQRCodeViewController>();
  const bool own = userId == UserSession::currentUserId().value_or("");
  // An opener of the own card that gives no name or picture: the stored profile's.
  if (own && (realName.empty() || avatar.empty())) {
    // Each field is filled on its own, so a value the opener did give is kept. Without a manager
    // or a profile the fields stay as they came.
    auto me = me::MeManager::current();
    if (auto profile = me ? me->profile() : nullptr) {
      if (realName.empty() && profile->realName) realName = rt::stringValue(*profile->realName);
      if (avatar.empty() && profile->avatar) avatar = rt::stringValue(*profile->avatar);
    }
  }
  // Must follow the fill above: the heading, the avatar load and the name label all read the
  // completed fields.
  const std::string heading = own ? "我的二维码" : realName + "的二维码";
  setTitle(heading);
  setBarTitle(heading);
  setBarLeftTarget(self, &SVMSQRCodeViewController::popBack);
  // The bar item belongs to this screen, so its callback holds the screen weakly; a strong capture
  // could keep the screen alive through its own button.
  std::weak_ptr<SVMSQRCodeViewController> weak = self;
  CustomBarButtonItem::setBarRightTarget(*navigationItem(), [weak] {
    if (auto screen = weak.lock()) screen->clickRightButton();
  }, "保存");

  view()->setBackgroundColor(ui::Color::rgb255(28, 33, 45));
  const double height = ui::Screen::mainScreen().bounds().height();
  backGroundView_ = ui::View::create(ui::RectMake(0, 64, 320, height - 64));
  backGroundView_->setBackgroundColor(ui::Color::rgb255(230, 230, 230));
  view()->addSubview(backGroundView_);

  codeView_ = ui::ImageView::create(nullptr);
  // This view sits on the root view, so its y is measured from the screen's top, not from the
  // background's 64. It ends at 379; on a 480-point screen the strip starts at 390, leaving 11
  // points between them.
  codeView_->setFrame(ui::RectMake(20, 99, 280, 280));
  view()->addSubview(codeView_);
  AvatarImage::load(codeView_, cardImageURL(SVCustomIos7ViewController::cardPrefix(), type, userId), "");

  // Placed in the background view's own coordinates: on a 568-point screen that view is 504 high,
  // so the strip starts at 414 inside it, which is 478 on the screen.
  auto strip = ui::View::create(ui::RectMake(0, backGroundView_->frame().height() - 90, 320, 90));
  strip->setBackgroundColor(ui::Color::whiteColor());
  backGroundView_->addSubview(strip);
  auto line = ui::ImageView::create(ui::Image::named("line2.png"));
  line->setFrame(ui::RectMake(0, 0, 320, 1));
  strip->addSubview(line);

  avatarView_ = ui::ImageView::create(nullptr);
  avatarView_->setFrame(ui::RectMake(15, 10, 70, 70));
  avatarView_->setBackgroundColor(ui::Color::darkGray());
  avatarView_->layer().setCornerRadius(5);
  strip->addSubview(avatarView_);
  // With no avatar nothing is loaded and the dark grey square stays visible.
  if (!avatar.empty()) AvatarImage::load(avatarView_, avatar, "");

  nameLabel_ = ui::Label::create(ui::RectMake(100, 15, 210, 30));
  nameLabel_->setFont(ui::Font::systemFont(19));
  nameLabel_->setText(realName);
  strip->addSubview(nameLabel_);
  auto hint = ui::Label::create(ui::RectMake(100, 45, 210, 30));
  hint->setTextColor(ui::Color::gray());
  hint->setText(kHint);
  strip->addSubview(hint);
}

void SVMSQRCodeViewController::popBack() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVMSQRCodeViewController::clickRightButton() {
  auto& album = camera::PhotoLibrary::shared();
  auto picture = ui::snapshot(*view());
  // An unusable album and a snapshot that could not be made are reported alike, and nothing is
  // written.
  if (!album.isAvailable() || !picture) {
    saveFinished(false);
    return;
  }
  // The album answers through a callback; if the screen is gone by then, no alert is shown.
  std::weak_ptr<SVMSQRCodeViewController> weak = self<SVMSQRCodeViewController>();
  album.writeImageToSavedPhotosAlbum(picture, [weak](const rt::Status& status) {
    if (auto screen = weak.lock()) screen->saveFinished(status.ok());
  });
}

void SVMSQRCodeViewController::saveFinished(bool ok) {
  SVFZAlertView::showWithTitle("提示", ok ? kSaved : kAlbumUnavailable, nullptr, "确定");
}

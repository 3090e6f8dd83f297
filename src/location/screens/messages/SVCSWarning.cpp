/*
 * Builds the detail screen of one message in a single pass, then lets two slower answers fill it
 * in: the map picture from the engine and the address from the search. The inputs in message must
 * be set before viewDidLoad, which reads them for the texts, the position and the buttons. Both
 * answers return through a weak pointer, so a screen that has gone is left alone. The address is
 * kept in addressString_ as well as in its label, and scanLocation passes on whatever has arrived
 * by then.
 */
#include "location/screens/messages/SVCSWarning.h"

#include "common/navigation/PlacePageInputs.h"
#include "common/photo/AvatarImage.h"
#include "location/SVMapSearchManager.h"
#include "location/SVUserInfoSingenton.h"
#include "location/engine/SVCommontMapManager.h"
#include "location/screens/messages/SVWarningTip.h"
#include "location/screens/shared/ChildHead.h"
#include "platform/device/Application.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace {

// The phone comes with the push: dialled only when it is a phone number
// (digits, a leading "+", dashes and spaces), never as an address of its own.
bool isDialable(const std::string& phone) {
  constexpr std::size_t kMaxLength = 32;
  if (phone.empty() || phone.size() > kMaxLength) return false;
  bool digit = false;
  for (std::size_t i = 0; i < phone.size(); ++i) {
    // A plus counts only at index 0: "+12 34-5" passes, "12+34" is refused at index 2.
    const char c = phone[i];
    if (c >= '0' && c <= '9') digit = true;
    else if (!(c == '-' || c == ' ' || (c == '+' && i == 0))) return false;
  }
  // Without this, text such as "+" or "- -" would pass, since each of its characters is allowed.
  return digit;
}

std::shared_ptr<ui::Button> outlinedButton(const ui::Rect& frame, const std::string& title) {
  auto button = ui::Button::create(frame);
  button->setBackgroundColor(ui::Color::whiteColor());
  button->layer().setBorderColor(ui::Color::blue());
  button->layer().setBorderWidth(0.5);
  button->layer().setCornerRadius(4);
  button->setTitle(title, ui::ControlStateNormal);
  button->setTitleColor(ui::Color::blue(), ui::ControlStateNormal);
  return button;
}

// std::stod reads a leading number and ignores what follows, so "1700000000x" gives 1700000000.
// Text with no number at its start, or one out of range, throws and becomes 0, so a bad time never
// stops the screen from being built.
double secondsOfText(const std::string& text) {
  try {
    return std::stod(text);
  } catch (...) {
    return 0;
  }
}

}  // namespace

std::string SVCSWarning::senderName() const { return ChildHead::nameOf(std::to_string(message.userId)); }

void SVCSWarning::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVCSWarning>();
  // The handlers below are kept by objects this screen owns. A strong pointer in them would form a
  // cycle and the screen would never be freed.
  std::weak_ptr<SVCSWarning> weak = self;
  const double w = ui::Screen::mainScreen().bounds().width();
  const double top = 64;
  view()->setBackgroundColor(ui::Color::rgb255(238, 238, 238));
  setBarTitle("消息详情");
  setBarLeftTarget(self, &SVCSWarning::backTo, std::string("返回"));

  const std::string sender = std::to_string(message.userId);
  tip_ = SVWarningTip::create(ui::RectMake(0, top, w, SVWarningTip::kHeight));
  AvatarImage::load(tip_->leftImageview(), ChildHead::avatarOf(sender), "headDefout");
  tip_->name = senderName();
  tip_->dateString = rt::DateFormatter("yyyy.MM.dd").stringFromDate(rt::Date(secondsOfText(message.time)));
  tip_->message = "向你请求帮助";
  // fitView joins the three strings once, so it has to come after they are set.
  tip_->fitView();
  view()->addSubview(tip_);

  // 64 + 40 + 10 puts the picture at 114; it is 140 tall and ends at 254.
  const double pictureTop = top + SVWarningTip::kHeight + 10;
  mapImageView_ = ui::View::make<ui::ImageView>(ui::RectMake(10, pictureTop, w - 20, 140));
  mapImageView_->layer().setCornerRadius(4);
  mapImageView_->layer().setMasksToBounds(true);
  mapImageView_->layer().setBorderColor(ui::Color::blue());
  mapImageView_->layer().setBorderWidth(0.5);
  view()->addSubview(mapImageView_);
  if (auto engine = SVUserInfoSingenton::shareUserInfo()->mapManager()) {
    // The coordinates are copied here so that the queued work does not read the screen's message
    // from another thread.
    const double latitude = message.latitude, longitude = message.longitude;
    // The engine takes one picture at a time and may hold its caller.
    rt::globalQueue()->async([engine, weak, latitude, longitude, sender] {
      engine->regionForLatitude(latitude, longitude, sender, [weak](const std::shared_ptr<ui::Image>& image) {
        // Without an image the view keeps its empty frame.
        if (auto screen = weak.lock(); screen && image) screen->mapImageView_->setImage(image);
      });
    });
  }
  mager_ = SVMapSearchManager::create();
  mager_->setDelegate(weak, [weak](SVMapSearchManager& manager) {
    if (auto screen = weak.lock()) screen->creatAddressLabel(manager);
  }, nullptr);
  // startSearch takes no arguments, so the delegate, the kind of search and the point must all be
  // in place before it is called.
  mager_->searchType = SVMapSearchManager::kReGeocode;
  mager_->searchLocation = {message.latitude, message.longitude};
  mager_->startSearch();

  // 114 + 140 + 30 gives 284 for the call button; the second button follows at 364, one height of
  // 40 and a gap of 40 further down.
  const double callTop = pictureTop + 140 + 30;
  call_ = outlinedButton(ui::RectMake(40, callTop, w - 80, 40), "呼叫" + senderName());
  call_->addTarget(this, [weak](ui::Control&) {
    if (auto screen = weak.lock()) screen->callUser();
  }, ui::ControlEventTouchUpInside);
  // The button is disabled for a number that cannot be dialled; callUser tests again because it is
  // public and can be called without the button.
  call_->setEnabled(isDialable(message.phone));
  view()->addSubview(call_);
  scanLocation_ = outlinedButton(ui::RectMake(40, callTop + 40 + 40, w - 80, 40), "查看" + senderName() + "位置");
  scanLocation_->addTarget(this, [weak](ui::Control&) {
    if (auto screen = weak.lock()) screen->scanLocation();
  }, ui::ControlEventTouchUpInside);
  view()->addSubview(scanLocation_);
}

// The label is made on the first address found and only gets new text after that, so a repeated
// answer does not stack labels over the picture.
void SVCSWarning::creatAddressLabel(SVMapSearchManager& manager) {
  // A point the search cannot name has no address.
  if (!manager.reGeocodeResponse || manager.reGeocodeResponse->formattedAddress.empty()) return;
  const std::string address = manager.reGeocodeResponse->formattedAddress;
  addressString_ = address;
  const ui::Size size = mapImageView_->bounds().size;
  if (!addressLabel_) {
    // A strip along the picture's lower edge: with a height of 140 it starts at 120.
    addressLabel_ = ui::View::make<ui::Label>(ui::RectMake(0, size.height - 20, size.width, 20));
    addressLabel_->setFont(ui::Font::systemFont(14));
    // A long address shrinks to the picture's width rather than being cut.
    addressLabel_->setAdjustsFontSizeToFitWidth(true);
    // The 14 point font may shrink to 9.8 points at the least.
    addressLabel_->setMinimumScaleFactor(0.7);
    addressLabel_->setTextColor(ui::Color::whiteColor());
    addressLabel_->setBackgroundColor(ui::Color::white(0.1, 0.6));
    mapImageView_->addSubview(addressLabel_);
  }
  addressLabel_->setText(address);
}

void SVCSWarning::callUser() {
  if (!isDialable(message.phone)) return;
  device::Application::shared().openURL("tel://" + message.phone);
}

void SVCSWarning::scanLocation() {
  auto page = ui::makeScreen(PlacePageInputs::kScreen, [this](PlacePageInputs& in) {
    in.latitude = message.latitude;
    in.longitude = message.longitude;
    in.userId = message.userId;
    in.userName = senderName();
    // Empty until the search has named the point; the page opens without waiting for it.
    in.address = addressString_.value_or("");
    // The cast drops fractions of a second.
    in.time = static_cast<std::int64_t>(secondsOfText(message.time));
  });
  if (page && navigationController()) navigationController()->pushViewController(page, true);
}

void SVCSWarning::backTo() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

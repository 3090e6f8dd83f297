/*
 * Shows a link in a web view and carries out the four actions of the sheet that slides over it.
 * The opener's fields must be set before viewDidLoad, which takes the title and address from them.
 * A choice in the sheet arrives in sendbuttonClick, which hides the sheet and then acts.
 * Forwarding first copies the link into thumUrl, title, contentUrl and content, then pushes the
 * contact picker; the picker's answer comes back later and sendLink reads those four fields for
 * each message.
 */
#include "chat/screens/web/SVMenuViewController.h"

#include <chrono>
#include <cstdlib>

#include "chat/pipeline/SVCHChatSendMessageHelper.h"
#include "common/navigation/ContactPickerInputs.h"
#include "common/navigation/CustomBarButtonItem.h"
#include "common/navigation/InformationScreenInputs.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/session/UserSession.h"
#include "friendzone/data/SVFZSendMsgModel.h"
#include "friendzone/manager/FriendZoneManager.h"
#include "platform/device/Application.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/modal/Pasteboard.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"
#include "request/core/RequestHosts.h"

namespace {

// strtod stops at the second dot, so "7.1.2" is read as 7.1 and passes, while "6.1.3" is read as
// 6.1 and does not. Text with no leading number counts as 0.
bool menuOnModernSystem() {
  return std::strtod(device::Application::shared().systemVersion().c_str(), nullptr) >= 7;
}

}  // namespace

bool SVMenuViewController::forcedUpdates(const std::string& address) {
  return address.find('?') != std::string::npos;
}

// For id "12" and name "A B", the base "page?id=3" becomes "page?id=3&userId=12&userName=A%20B",
// and plain "page" becomes "page?userId=12&userName=A%20B".
std::string SVMenuViewController::pageAddress(const std::string& base, const std::string& userId,
                                              const std::string& userName) {
  // The name as one query value: everything but letters, digits and "-._" escaped.
  const std::string escaped = rt::percentEscape(userName, rt::kUrlQueryValueCharacters);
  return base + (forcedUpdates(base) ? "&" : "?") + "userId=" + userId + "&userName=" + escaped;
}

void SVMenuViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto me = std::static_pointer_cast<SVMenuViewController>(shared_from_this());
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  const double H = screen.height;
  view()->setBackgroundColor(ui::Color::whiteColor());
  // Title and address fall back from model to mesage separately, so an article with a title but no
  // content address shows its own title over the message's link.
  setBarTitle(model && !model->strTitle.empty() ? model->strTitle
                                                : (mesage ? mesage->chatLinkInfo.strTitle : std::string()));
  CustomBarButtonItem::setBarRightCustomTarget(
      *navigationItem(), rt::weakCallback(me, &SVMenuViewController::pressRigthBtn), "more_n@2x", "more_p@2x");
  setBarLeftTarget(me, &SVMenuViewController::clickLeftTarge);

  webView_ = ui::WebView::create({0, 64, 320, H - 64});
  webView_->setDelegate(std::static_pointer_cast<ui::WebViewDelegate>(me));
  webView_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(webView_);
  const std::string base = model && !model->strContentUrl.empty()
                               ? model->strContentUrl
                               : (mesage ? mesage->chatLinkInfo.strLinkURL : std::string());
  // The user's id and name go only to the client's own hosts, not to any site a link names.
  webView_->loadRequest(ui::URLRequest::requestWithURL(
      RequestHosts::isOwnAddress(base) ? pageAddress(base, CurrentUser::currentUserId().value_or(""),
                                                     UserSession::currentUserName())
                                       : base));
  icatorview_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
  icatorview_->setFrame({145, (H - 30) / 2, 30, 30});
  webView_->addSubview(icatorview_);
  icatorview_->startAnimating();

  // The order of these entries must match the case numbers in sendbuttonClick. The frame starts at
  // y = H, just out of sight below the screen, until slideSheet moves it.
  popview_ = SVActionSheetView::create(
      {0, H, screen.width, menuOnModernSystem() ? H - 64 : H},
      {{"send_1", "发送给好友"}, {"send_2", "分享到朋友圈"}, {"send_3", "查看公众号"}, {"send_4", "复制链接"}});
  popview_->setDelegate(std::static_pointer_cast<SVActionSheetViewDelegate>(me));
  // The window holds the sheet, not this page's view, so popping the page does not remove it;
  // clickLeftTarge has to do that itself.
  if (auto window = ui::Window::keyWindow()) window->addSubview(popview_);
}

double SVMenuViewController::sheetTop() const { return menuOnModernSystem() ? 64 : 20; }

// Moves the sheet to the shown or parked position. On a 568-point screen with a top of 64, sliding
// in gives y = 64 and height 504; sliding out changes only y, to 568. isShow_ changes before the
// animation runs, so a second press during the slide already asks for the opposite direction. The
// animation holds the sheet itself and does not need the page.
void SVMenuViewController::slideSheet(bool in) {
  auto sheet = popview_;
  if (!sheet) return;
  const double H = ui::Screen::mainScreen().bounds().size.height;
  const double top = sheetTop();
  isShow_ = in;
  ui::View::animateWithDuration(kSlideSeconds, [sheet, in, top, H] {
    const ui::Rect f = sheet->frame();
    sheet->setFrame(in ? ui::Rect{f.origin.x, top, f.size.width, H - top} : ui::Rect{f.origin.x, H, f.size.width, f.size.height});
  });
}

void SVMenuViewController::pressRigthBtn() { slideSheet(!isShow_); }

void SVMenuViewController::clickLeftTarge() {
  if (popview_) popview_->removeFromSuperview();
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVMenuViewController::webViewDidFinishLoad(ui::WebView&) {
  // viewDidLoad sets the delegate and starts the load before it makes the indicator, so the
  // pointer is still null if a load ends in between.
  if (!icatorview_) return;
  icatorview_->stopAnimating();
  icatorview_->removeFromSuperview();
}

void SVMenuViewController::sendbuttonClick(int index) {
  // The sheet goes away first whatever the index, since it lies on the window and would otherwise
  // cover the picker or page pushed below.
  slideSheet(false);
  switch (index) {
    case 0:
      forwardToFriends();
      break;
    case 1: {
      auto post = std::make_shared<SVFZSendMsgModel>();
      // The title and address come from the opener's name and url, not from the article; only the
      // thumbnail is taken from model, and it is empty when just mesage is set.
      post->resourceType = 4;
      post->resourceTitle = name;
      post->resourceUrl = url;
      post->thumbnail = model ? model->strPicUrl : "";
      auto* friendZone = friendzone::FriendZoneManager::current();
      if (!friendZone) break;
      // The panel tells what the server said, once it said it.
      std::weak_ptr<SVMenuViewController> weak = std::static_pointer_cast<SVMenuViewController>(shared_from_this());
      friendZone->sendPost(post, [weak](const friendzone::FriendZoneManager::Result& result) {
        if (auto page = weak.lock()) page->showErrorWithTitle(result.ok ? "分享成功" : result.error, true);
      });
      break;
    }
    case 2: {
      // The public account's own detail page.
      InformationScreenInputs::push(navigationController(),
                                    [this](InformationScreenInputs& inputs) {
                                      inputs.type = InformationScreenInputs::kPublicAccountPage;
                                      inputs.model = msgModel;
                                    });
      break;
    }
    case 3:
      // This copies the opener's url, not the address built in viewDidLoad, so the user's id and
      // name added there are not part of it.
      if (!url.empty()) {
        ui::Pasteboard::generalPasteboard().setString(url);
        showErrorWithTitle("复制成功", true);
      } else {
        showErrorWithTitle("复制失败", true);
      }
      break;
    default:
      break;
  }
}

void SVMenuViewController::forwardToFriends() {
  // The article wins over the message when both are set. With neither, the four fields keep
  // whatever they held before.
  if (model) {
    thumUrl = model->strPicUrl;
    title = model->strTitle;
    contentUrl = model->strContentUrl;
    content = model->strDescription;
  } else if (mesage) {
    thumUrl = mesage->chatLinkInfo.strThumbPicUrl;
    title = mesage->chatLinkInfo.strTitle;
    contentUrl = mesage->chatLinkInfo.strLinkURL;
    content = mesage->chatLinkInfo.strDescription;
  }
  auto picker = ui::makeScreen(ContactPickerInputs::kScreen);
  auto* inputs = dynamic_cast<ContactPickerInputs*>(picker.get());
  auto navigation = navigationController();
  // Without the picker's inputs or a navigation controller nothing is pushed.
  if (!inputs || !navigation) return;
  inputs->type = ContactPickerInputs::kChooseReceivers;
  std::weak_ptr<SVMenuViewController> weak = std::static_pointer_cast<SVMenuViewController>(shared_from_this());
  // Runs when the picker reports its choice; an empty choice sends nothing and leaves the screens
  // as they are. Kind 2 sends to the first id alone and returns to this page. Any other kind sends
  // one message per id and returns to the root screen, so ids 7 and 9 make two messages. The page
  // is held weakly because it may be gone by then.
  inputs->resendBlock = [weak](int kind, const std::vector<std::string>& ids) {
    auto screen = weak.lock();
    if (!screen || ids.empty()) return;
    auto stack = screen->navigationController();
    if (kind == 2) {
      screen->sendLink(ids.front(), "4");
      if (stack) stack->popToViewController(screen, true);
      return;
    }
    for (const auto& id : ids) screen->sendLink(id, "0");
    if (stack) stack->popToRootViewControllerAnimated(true);
  };
  navigation->pushViewController(picker, true);
}

// Builds a fresh message for each receiver. The same id goes under both "toUserId" and "groupId",
// so qunType is the only value that differs between the two kinds of receiver.
void SVMenuViewController::sendLink(const std::string& to, const char* qunType) {
  auto message = std::make_shared<MessageData>();
  message->msgType = 1001;
  message->contentType = 8;
  message->msgSendStatus = 3;
  message->creatTime =
      std::chrono::duration_cast<std::chrono::seconds>(rt::Clock::shared().wallNow().time_since_epoch()).count();
  // A missing or non-numeric user id becomes 0.
  message->userId = static_cast<int32_t>(std::strtol(CurrentUser::currentUserId().value_or("0").c_str(), nullptr, 10));
  // msgContent carries just the marked title, for example "[链接]News" for the title "News"; the
  // link itself travels in chatLinkInfo.
  message->msgContent = "[链接]" + title;
  message->chatLinkInfo.strTitle = title;
  message->chatLinkInfo.strDescription = content;
  message->chatLinkInfo.strThumbPicUrl = thumUrl;
  message->chatLinkInfo.strLinkURL = contentUrl;
  SVCHChatSendMessageHelper helper;
  helper.sendMessageWith(message, {{"toUserId", to}, {"groupId", to}, {"qunType", qunType}});
}

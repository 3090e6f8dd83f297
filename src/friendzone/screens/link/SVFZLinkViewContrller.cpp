/*
 * Loads a shared link in a web view and carries out the choices of its share menu. viewDidLoad
 * settles the final address once and reads the public account id from it; doRightBarClick later
 * hands that id to the menu. The menu answers with an action number, which onBtnTouch turns into a
 * send, a forward, an account page or a copy. Sending to chat has two stages: the link's fields
 * are captured first, then the picker's callback builds the messages from them.
 */
#include "friendzone/screens/link/SVFZLinkViewContrller.h"

#include <chrono>
#include <cstdlib>

#include "chat/pipeline/SVCHChatSendMessageHelper.h"
#include "chat/store/MessageData.h"
#include "common/navigation/ContactPickerInputs.h"
#include "common/navigation/CustomBarButtonItem.h"
#include "common/navigation/FriendZoneComposerInputs.h"
#include "common/navigation/InformationScreenInputs.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/modal/Pasteboard.h"
#include "platform/ui/views/Screen.h"
#include "relations/manager/RelationReads.h"
#include "relations/model/SVModelPublic.h"
#include "request/core/RequestHosts.h"
#include "request/get/SVKECSGetRequest.h"

namespace {

// The text after the last "=" of a piece.
std::string valueOfPiece(const std::string& piece) {
  // Splits at the last "=", so "a=b=c" gives "c". A piece with no "=" or with nothing after it
  // gives an empty string, which getPuvlicIdOfUrl treats as no value.
  const auto at = piece.rfind('=');
  return at == std::string::npos ? std::string() : piece.substr(at + 1);
}

}  // namespace

bool SVFZLinkViewContrller::forcedUpdates(const std::string& link) { return link.find('?') != std::string::npos; }

// The first added argument continues an existing query or starts one: "p?a=1" becomes
// "p?a=1&userId=...", and "p" becomes "p?userId=...". Only the name is escaped; the id goes in as
// it is.
std::string SVFZLinkViewContrller::pageAddress(const std::string& link, const std::string& userId,
                                               const std::string& userName) {
  return link + (forcedUpdates(link) ? "&" : "?") + "userId=" + userId +
         "&userName=" + SVKECSGetRequest::encodeArgument(userName);
}

// Cuts the address at "&" alone, so the first piece still holds the path and the argument right
// after "?" is not recognised. "p?a=1&source=kelpapublic&publicId=7" gives "7". Names are matched
// by prefix, and a later match replaces an earlier one.
std::optional<std::string> SVFZLinkViewContrller::getPuvlicIdOfUrl(const std::string& address) {
  if (address.empty()) return std::nullopt;
  std::optional<std::string> source, id;
  std::size_t start = 0;
  // The bound includes the size itself: after a trailing "&" start equals the size, where substr
  // still gives an empty piece and the loop then ends.
  while (start <= address.size()) {
    const auto end = address.find('&', start);
    const std::string piece = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (piece.starts_with("source")) source = piece;
    if (piece.starts_with("publicId")) id = piece;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (!source || !id || source->empty() || id->empty()) return std::nullopt;
  if (valueOfPiece(*source) != kPublicAccountMarker) return std::nullopt;
  const std::string value = valueOfPiece(*id);
  if (value.empty()) return std::nullopt;
  return value;
}

// Carries the whole urlList, while the page itself and the chat message use only its first entry.
// An unset type (0) is turned into the link kind, so the composer gets a definite one.
std::shared_ptr<SVFZResModel> SVFZLinkViewContrller::model() const {
  rt::Json list = rt::Json::array();
  for (const auto& link : urlList)
    list.push_back({{"url", link.url}, {"thumbnail", link.thumbnail}, {"localThumbnail", link.localThumbnail}});
  return SVFZResModel::makeWithDictionary<SVFZResModel>(
      {{"type", type == 0 ? SVFZResModel::kLink : type}, {"title", titile}, {"urlList", list}});
}

void SVFZLinkViewContrller::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto me = std::static_pointer_cast<SVFZLinkViewContrller>(shared_from_this());
  // The bar item belongs to this page's own navigation item, so a strong capture would be a cycle
  // that keeps the page alive.
  std::weak_ptr<SVFZLinkViewContrller> weak = me;
  setTitle(titile);
  setBarTitle(titile);
  setBarLeftTarget(me, &SVFZLinkViewContrller::back);
  CustomBarButtonItem::setBarRightCustomTarget(*navigationItem(), [weak] {
    if (auto page = weak.lock()) page->doRightBarClick();
  }, "more_n@2x", "more_p@2x");

  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  webView_ = ui::WebView::create({0, 64, screen.width, screen.height - 64});
  webView_->setDelegate(me);
  view()->addSubview(webView_);
  indicator_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
  indicator_->setFrame({(screen.width - 30) / 2, (screen.height - 30) / 2, 30, 30});
  view()->addSubview(indicator_);
  indicator_->startAnimating();

  // A page without a link has nothing to show or share but stays closable.
  const Link* link = firstLink();
  if (!link || link->url.empty()) return;
  const std::string address =
      RequestHosts::isOwnAddress(link->url)
          ? pageAddress(link->url, CurrentUser::currentUserId().value_or(""), UserSession::currentUserName())
          : link->url;
  webView_->loadRequest(ui::URLRequest::requestWithURL(address));
  // Reached only with a usable link; otherwise publicId_ stays empty and the menu leaves out its
  // account item.
  publicId_ = getPuvlicIdOfUrl(address);
}

void SVFZLinkViewContrller::webViewDidFinishLoad(ui::WebView&) { indicator_->stopAnimating(); }

void SVFZLinkViewContrller::webView(ui::WebView&, const rt::Status&) { indicator_->stopAnimating(); }

void SVFZLinkViewContrller::back() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVFZLinkViewContrller::doRightBarClick() {
  menu_ = SVFZShareMenuView::menuView();
  menu_->setDelegate(std::static_pointer_cast<SVFZLinkViewContrller>(shared_from_this()));
  // Has to be set before show(), which decides from it whether three or four items are laid out.
  menu_->publicId = publicId_;
  menu_->show();
}

// The numbers follow the menu's item order, 0 to 3. The menu has already begun to slide away when
// this is called, so the cases need not close it.
void SVFZLinkViewContrller::onBtnTouch(int action) {
  switch (action) {
    case 0:
      sendToChat();
      break;
    case 1: {
      auto navigation = navigationController();
      auto composer = ui::makeScreen(FriendZoneShareInputs::kScreen, [&](FriendZoneShareInputs& inputs) {
        inputs.hiddenBtnSelect = true;
        inputs.forwardModel = model();
      });
      if (navigation && composer) navigation->pushViewController(composer, true);
      break;
    }
    case 2:
      openPublicAccount();
      break;
    case 3:
      copyLink();
      break;
    default:
      break;
  }
}

// The fields are copied to members because sendLink runs later, once receivers are picked, and
// reads them from there.
void SVFZLinkViewContrller::sendToChat() {
  if (const Link* link = firstLink()) {
    shareUrl_ = link->url;
    sharePicture_ = link->thumbnail;
    shareTitle_ = titile;
    shareDescription_ = link->localThumbnail;
  }
  auto picker = ui::makeScreen(ContactPickerInputs::kScreen);
  auto* inputs = dynamic_cast<ContactPickerInputs*>(picker.get());
  auto navigation = navigationController();
  if (!inputs || !navigation) return;
  inputs->type = ContactPickerInputs::kChooseReceivers;
  std::weak_ptr<SVFZLinkViewContrller> weak = std::static_pointer_cast<SVFZLinkViewContrller>(shared_from_this());
  // Kind 2 sends to the first id only and returns to this page; kind 1 sends to each id and
  // returns to the root. With kind 1 and ids 5 and 9, two messages go out, both with qunType "0".
  // An empty choice sends nothing and leaves the picker in place.
  inputs->resendBlock = [weak](int kind, const std::vector<std::string>& ids) {
    auto page = weak.lock();
    if (!page || ids.empty()) return;
    auto stack = page->navigationController();
    if (kind == 2) {
      page->sendLink(ids.front(), "4");
      if (stack) stack->popToViewController(page, true);
    } else if (kind == 1) {
      for (const auto& id : ids) page->sendLink(id, "0");
      if (stack) stack->popToRootViewControllerAnimated(true);
    }
  };
  navigation->pushViewController(picker, true);
}

// Makes a fresh message on each call, so receivers never share one. The same id is passed under
// both "toUserId" and "groupId"; what differs between the two kinds of receiver is qunType.
void SVFZLinkViewContrller::sendLink(const std::string& to, const char* qunType) const {
  auto message = std::make_shared<MessageData>();
  message->msgType = 1001;
  message->contentType = 8;
  message->msgSendStatus = 3;
  // Whole seconds, unlike the friend zone's notice times, which are milliseconds.
  message->creatTime =
      std::chrono::duration_cast<std::chrono::seconds>(rt::Clock::shared().wallNow().time_since_epoch()).count();
  // Without a signed-in user the text is "0", and strtol also gives 0 for text that is not a
  // number.
  message->userId = static_cast<int32_t>(std::strtol(CurrentUser::currentUserId().value_or("0").c_str(), nullptr, 10));
  message->msgContent = "[链接]" + shareTitle_;
  message->chatLinkInfo.strTitle = shareTitle_;
  message->chatLinkInfo.strDescription = shareDescription_;
  message->chatLinkInfo.strThumbPicUrl = sharePicture_;
  message->chatLinkInfo.strLinkURL = shareUrl_;
  SVCHChatSendMessageHelper helper;
  helper.sendMessageWith(message, {{"toUserId", to}, {"groupId", to}, {"qunType", qunType}});
}

void SVFZLinkViewContrller::openPublicAccount() {
  if (!publicId_) return;
  // A service account first, then a subscription account.
  std::shared_ptr<SVModelPublic> account = relations::RelationReads::publicAccount(*publicId_, 1);
  if (!account) account = relations::RelationReads::publicAccount(*publicId_, 2);
  // When neither lookup finds the account, the page is still opened with a model that holds
  // nothing but the id.
  if (!account) {
    account = SVModelPublic::create();
    account->publicId = SVField(rt::Json(*publicId_));
  }
  InformationScreenInputs::push(navigationController(), [&](InformationScreenInputs& inputs) {
    inputs.type = InformationScreenInputs::kPublicAccountPage;
    inputs.model = account;
  });
}

// Copies the link as it was shared, not the address the web view loaded, so the user's id and name
// are not put on the pasteboard.
void SVFZLinkViewContrller::copyLink() {
  const Link* link = firstLink();
  if (!link || link->url.empty()) return;
  ui::Pasteboard::generalPasteboard().setString(link->url);
  showErrorWithTitle("复制成功", true);
}

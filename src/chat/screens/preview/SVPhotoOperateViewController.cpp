/*
 * Adds chat actions to a photo browser: a bottom bar for drawing and sending, and a menu for
 * favourites, sharing and saving to the album. showPictures loads the browser's list, and from
 * then on localImg gives the actions the path of the page on view. Sending posts a notification
 * and then leaves the page; the drawing screen reports back through toSendGraffiti, which posts
 * the same notification and returns past this page. Changes to favourites go through the chat
 * manager and are announced by a notification of their own.
 */
#include "chat/screens/preview/SVPhotoOperateViewController.h"

#include "chat/manager/ChatManager.h"
#include "common/alerts/SVUIAlertView.h"
#include "common/base/ControlActions.h"
#include "foundation/model/SVModels.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/Window.h"

namespace {

// These titles are also data: the sheet's click handler compares the tapped title with
// kAddFavorite to tell adding from removing.
constexpr const char* kAddFavorite = "保存到收藏夹";
constexpr const char* kRemoveFavorite = "从收藏夹中移除";

// Gives null both for an empty path and for a file that cannot be read as an image, so callers
// need a single check.
std::shared_ptr<ui::Image> previewImageAt(const std::string& path) {
  if (path.empty()) return nullptr;
  auto image = ui::Image::imageWithContentsOfFile(path);
  return image.ok() ? image.value() : nullptr;
}

}  // namespace

std::shared_ptr<SVPhotoOperateViewController> SVPhotoOperateViewController::self() {
  return std::static_pointer_cast<SVPhotoOperateViewController>(shared_from_this());
}

void SVPhotoOperateViewController::init() {
  SVIMGPhotoBrowser::init();
  // Keeps the view from extending under the bars, so the bottom bar placed from its bounds is not
  // covered by them.
  setEdgesForExtendedLayout(ui::RectEdgeNone);
  setExtendedLayoutIncludesOpaqueBars(false);
}

void SVPhotoOperateViewController::showPictures(const std::vector<Picture>& pictures, std::size_t current) {
  std::vector<std::shared_ptr<SVIMGPhoto>> photos;
  for (const auto& picture : pictures) {
    auto photo = std::make_shared<SVIMGPhoto>();
    photo->localImg = picture.localImg;
    // The small copy is read from disk here, for every picture, while the full one is passed on as
    // a path only.
    photo->lowImage = previewImageAt(picture.lowImage);
    photo->requestType = picture.requestType;
    photo->reqImage = picture.reqImage;
    photo->chat.autoID = static_cast<std::uint64_t>(picture.autoID);
    // Taken before the push, so the size equals the position this photo is about to get: 0 for the
    // first.
    photo->index = static_cast<int>(photos.size());
    photos.push_back(std::move(photo));
  }
  setPhotos(photos);
  // An index outside the list is ignored and the browser keeps its own; with no pictures even 0
  // fails the test.
  if (current < photos.size()) setCurrentPhotoIndex(static_cast<unsigned>(current));
}

// Returns "" when the index is out of range or the entry is null, and doSend and the favourites
// lookup treat that as having no picture.
std::string SVPhotoOperateViewController::localImg() const {
  const auto& pictures = photos();
  return currentPhotoIndex() < pictures.size() && pictures[currentPhotoIndex()]
             ? pictures[currentPhotoIndex()]->localImg
             : "";
}

// Favourites are looked up, added and removed under this one form of the path, so the three must
// keep using it to find the same entry. With documents at "/data/Documents",
// "/data/Documents/chat/a.jpg" becomes "chat/a.jpg". The added slash stops
// "/data/Documents2/a.jpg" from matching, and a path outside the folder is returned whole.
std::string SVPhotoOperateViewController::favoritePath() const {
  const std::string path = localImg();
  const std::string documents = rt::Home::shared().documents().string() + "/";
  return path.rfind(documents, 0) == 0 ? path.substr(documents.size()) : path;
}

void SVPhotoOperateViewController::viewDidLoad() {
  SVIMGPhotoBrowser::viewDidLoad();
  auto screen = self();
  auto more = ui::Button::buttonWithType(ui::ButtonType::Custom);
  more->setFrame({0, 0, 44, 44});
  more->setImage(ui::Image::named("more_n@2x"), ui::ControlStateNormal);
  more->setImage(ui::Image::named("more_p@2x"), ui::ControlStateHighlighted);
  onTouchUpInside(more, screen, &SVPhotoOperateViewController::showMenusSheet);
  navigationItem()->setRightBarButtonItem(ui::BarButtonItem::create(more));

  const ui::Rect bounds = view()->bounds();
  bottomView_ = ui::View::make<ui::View>({0, bounds.size.height - kBarHeight, 320, kBarHeight});
  auto background = ui::View::make<ui::ImageView>({0, 0, 320, kBarHeight});
  background->setImage(ui::Image::named("pic_bg"));
  bottomView_->addSubview(background);
  auto addButton = [&](double x, double width, const char* normal, const char* hit,
                       void (SVPhotoOperateViewController::*action)()) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({x, 0, width, 20});
    // Centring at 21 puts the 20-point button between y 11 and 31 and leaves its x unchanged. The
    // three widths, 106.5, 106.5 and 107, fill the bar's 320 points.
    button->setCenter({x + width / 2, 21});
    button->setImage(ui::Image::named(normal), ui::ControlStateNormal);
    button->setImage(ui::Image::named(hit), ui::ControlStateHighlighted);
    onTouchUpInside(button, screen, action);
    bottomView_->addSubview(button);
    return button;
  };
  buttonOfTsk_ = addButton(0, 106.5, "camera_normal.png", "camera_hit.png",
                           &SVPhotoOperateViewController::doTsk);
  buttonOfTuya_ =
      addButton(106.5, 106.5, "tuya_normal", "tuya_hit", &SVPhotoOperateViewController::doTuya);
  buttonOfSend_ = addButton(213, 107, "fasong_normal_tsk.png", "fasong_hit_tsk.png",
                            &SVPhotoOperateViewController::doSend);
  // The type is read here as the view loads, so it must be set before then to affect the bar.
  bottomView_->setHidden(type == kHiddenBarType);
  view()->addSubview(bottomView_);
}

void SVPhotoOperateViewController::viewDidLayoutSubviews() {
  SVIMGPhotoBrowser::viewDidLayoutSubviews();
  const ui::Rect bounds = view()->bounds();
  // The bounds may differ from those seen while loading, so the bar is moved to the bottom edge
  // again on each layout.
  bottomView_->setFrame({0, bounds.size.height - kBarHeight, 320, kBarHeight});
}

// The kind is "1" for a picture and "3" for a video. An empty duration leaves that key out
// altogether, so a receiver has to expect it to be absent for pictures.
void SVPhotoOperateViewController::postSend(const std::string& path, const std::string& kind,
                                            const std::string& duration) {
  rt::Json payload = {{"filePath", path}, {"type", kind}};
  if (!duration.empty()) payload["duration"] = duration;
  rt::NotificationCenter::defaultCenter().postNotificationName(
      kSendNotification, SVBoxedValue::create(payload), {{"type", "imagePreview"}});
}

void SVPhotoOperateViewController::doSend() {
  // Without a path nothing is posted and the page stays open.
  if (localImg().empty()) return;
  postSend(localImg(), "1", "");
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVPhotoOperateViewController::doReturn() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(false);
}

// The two drawing buttons differ only in the number given to the drawing screen, 0 here and 1 for
// doTuya.
void SVPhotoOperateViewController::doTsk() { openGraffiti(0); }

void SVPhotoOperateViewController::doTuya() { openGraffiti(1); }

void SVPhotoOperateViewController::openGraffiti(int graffitiType) {
  auto screen = ui::makeScreen(GraffitiScreenInputs::kScreen);
  auto* inputs = dynamic_cast<GraffitiScreenInputs*>(screen.get());
  auto navigation = navigationController();
  // A screen that is null or lacks these inputs ends up as a null pointer here, and the tap then
  // does nothing. The inputs are filled before the push so that they are in place when the screen
  // appears.
  if (!inputs || !navigation) return;
  inputs->type = graffitiType;
  inputs->delegate = std::static_pointer_cast<GraffitiViewDelegate>(self());
  inputs->previewImage = previewImageAt(localImg());
  navigation->pushViewController(screen, true);
}

void SVPhotoOperateViewController::returnBelow() {
  auto navigation = navigationController();
  if (!navigation) return;
  const auto& stack = navigation->viewControllers();
  // Skips the drawing screen and this page. With four screens on the stack, 4 - 3 picks index 1,
  // the one that opened this page. Fewer than three would wrap the unsigned subtraction, so
  // callers check the size first.
  navigation->popToViewController(stack[stack.size() - 3], true);
}

void SVPhotoOperateViewController::toSendGraffiti(ui::ViewController&, int64_t duration,
                                                  const std::string& videoFilePath) {
  auto navigation = navigationController();
  // Checked before posting, so nothing is sent when there is no screen below to return to.
  if (!navigation || navigation->viewControllers().size() <= 2) return;
  postSend(videoFilePath, "3", std::to_string(duration));
  returnBelow();
}

void SVPhotoOperateViewController::toSendGraffiti(ui::ViewController&,
                                                  const std::string& imageFilePath) {
  auto navigation = navigationController();
  if (!navigation || navigation->viewControllers().size() <= 2) return;
  postSend(imageFilePath, "1", "");
  returnBelow();
}

void SVPhotoOperateViewController::showMenusSheet() {
  const bool favourite = !localImg().empty() && chat::ChatManager::favouritesFor(favoritePath()) > 0;
  // The click handler counts on the same order in both forms: favourite entry 0, share 1, album 2.
  // The remove title takes the separate slot, and the add title leads the list instead.
  menuSheet_ = ui::ActionSheet::create(
      "", std::static_pointer_cast<ui::ActionSheetDelegate>(self()), "取消",
      favourite ? kRemoveFavorite : "",
      favourite ? std::vector<std::string>{"分享到朋友圈", "保存到相册"}
                : std::vector<std::string>{kAddFavorite, "分享到朋友圈", "保存到相册"});
  auto window = ui::Window::keyWindow();
  menuSheet_->showInView(window ? std::static_pointer_cast<ui::View>(window) : view());
}

void SVPhotoOperateViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet,
                                                                   long buttonIndex) {
  // Ignores clicks from any sheet but the one opened last.
  if (&sheet != menuSheet_.get()) return;
  switch (buttonIndex) {
    case 0:
      // The title the user tapped decides, not a new lookup, so the action matches what was on
      // screen even if the stored state has changed since.
      addFavouite(sheet.buttonTitleAtIndex(0) == kAddFavorite);
      break;
    case 1: {
      auto composer = ui::makeScreen(FriendZoneShareInputs::kScreen);
      auto* inputs = dynamic_cast<FriendZoneShareInputs*>(composer.get());
      auto navigation = navigationController();
      if (!inputs || !navigation) break;
      inputs->hiddenBtnSelect = true;
      inputs->shareImage = previewImageAt(localImg());
      navigation->pushViewController(composer, true);
      break;
    }
    case 2:
      if (auto picture = previewImageAt(localImg())) {
        // The callback captures nothing of this page, so the result is shown even after the page
        // has closed.
        camera::PhotoLibrary::shared().writeImageToSavedPhotosAlbum(
            picture, [](const rt::Status& status) {
              SVUIAlertView::create("提示",
                                    status.ok() ? "保存图片到相册成功"
                                                : "相册不可用，可能在‘隐私->照片’中未授权",
                                    nullptr, "确定")
                  ->show();
            });
      }
      break;
    default:
      break;
  }
}

void SVPhotoOperateViewController::addFavouite(bool add) {
  auto manager = chat::ChatManager::current();
  if (!manager) return;
  // The change is announced once the manager has written it, whether or not the page is still open.
  auto announce = [] {
    rt::NotificationCenter::defaultCenter().postNotificationName(kFavoriteChangeNotification);
  };
  // Removal announces the change whatever its result and shows no message.
  if (!add) {
    manager->removeFavourite(1, favoritePath(), [announce](const chat::ChatResult&) { announce(); });
    return;
  }
  // The write may finish after the page is gone. The weak reference then skips the message, which
  // needs the page, while the announcement is still posted, on failure as well as success.
  std::weak_ptr<SVPhotoOperateViewController> weak = self();
  manager->addFavourite(1, favoritePath(), "", 0,
                        [weak, announce](const chat::ChatManager::FavouriteResult& result) {
                          if (auto screen = weak.lock())
                            (void)screen->showErrorWithTitle(result.ok ? "收藏成功" : "收藏失败", true);
                          announce();
                        });
}

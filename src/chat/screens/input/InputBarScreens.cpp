/*
 * Opens the screens that the input bar leads to and hands them the bar as the receiver of their
 * results. The bar is held weakly, and the controller is looked up again for each opening by
 * climbing from the bar through its superviews, so nothing opens while the bar is outside a
 * controller's view. openFromMorePanel picks the screen from the button's tag. A picture to be
 * previewed goes through showAlbumPicture, which covers the screen and scales it, and then
 * openPictureScreen, which writes it to a file and pushes the preview.
 */
#include "chat/screens/input/InputBarScreens.h"

#include <algorithm>

#include "chat/media/SVChatHelper.h"
#include "chat/screens/input/SVTextInputView.h"
#include "chat/screens/preview/SVPhotoOperateViewController.h"
#include "common/navigation/AlbumPickerInputs.h"
#include "common/photo/SVIMGPhoto.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/log/Log.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Screen.h"

// The caller has to keep the result, since nothing here does. It must be owned by a shared_ptr
// because showAlbumPicture calls shared_from_this.
std::shared_ptr<InputBarScreens> InputBarScreens::attach(
    const std::shared_ptr<SVTextInputView>& bar) {
  auto screens = std::make_shared<InputBarScreens>();
  screens->bar_ = bar;
  return screens;
}

std::shared_ptr<ui::ViewController> InputBarScreens::controller() const {
  auto bar = bar_.lock();
  if (!bar) return nullptr;
  // A controller's root view has that controller as its next responder, so the first match going
  // up is the nearest controller around the bar.
  for (auto view = bar->superview(); view; view = view->superview())
    if (auto controller = std::dynamic_pointer_cast<ui::ViewController>(view->nextResponder()))
      return controller;
  return nullptr;
}

void InputBarScreens::openGraffiti(int type, bool showCamera) {
  auto bar = bar_.lock();
  auto controller = this->controller();
  if (!bar || !controller) return;
  auto navigation = controller->navigationController();
  auto screen = ui::makeScreen(GraffitiScreenInputs::kScreen);
  auto* inputs = dynamic_cast<GraffitiScreenInputs*>(screen.get());
  if (!inputs || !navigation) return;
  // The inputs are filled in before the push, so the screen has them when its view loads.
  inputs->type = type;
  inputs->showCamera = showCamera;
  inputs->delegate = bar;
  navigation->pushViewController(screen, true);
}

void InputBarScreens::openFromMorePanel(ui::Button& button) {
  auto bar = bar_.lock();
  auto controller = this->controller();
  if (!bar || !controller) return;
  // These numbers have to match the tags set on the panel's buttons; an unknown tag does nothing.
  switch (button.tag()) {
    case 40000:
      openGraffiti(0, true);
      break;
    case 40001: {
      auto& album = camera::PhotoLibrary::shared();
      if (!album.isAvailable()) {
        ui::AlertView::create(SVTextInputView::kNoLibraryTitle, "", nullptr, "确定")->show();
        break;
      }
      openAlbumPicker();
      break;
    }
    case 40002: {
      if (auto camera =
              ui::makeScreen(CameraScreenInputs::kScreen,
                             [&](CameraScreenInputs& inputs) { inputs.delegate = bar; })) {
        camera->setTitle("泰思科");
        // Presented modally on the controller itself, so unlike the pushed screens it needs no
        // navigation controller.
        controller->presentViewController(camera, true);
      }
      break;
    }
    case 40003:
      openGraffiti(1, false);
      break;
    case 40004:
      // The bar's own delegate handles this choice and the next; without one the tap has no
      // effect.
      if (auto d = bar->delegate()) d->clickLocationView(button);
      break;
    case 40005:
      if (auto d = bar->delegate()) d->clickNameCard(button);
      break;
    case 40006: {
      auto text = bar->growingTextView();
      // Ends text editing first, so the keyboard is not left up when the favourites screen is
      // pushed.
      if (text->isEditingText()) text->resignFirstResponder();
      auto store = ui::makeScreen(FavoritesScreenInputs::kScreen);
      auto* inputs = dynamic_cast<FavoritesScreenInputs*>(store.get());
      if (inputs && controller->navigationController()) {
        inputs->type = 0;
        controller->navigationController()->pushViewController(store, true);
      }
      break;
    }
    default:
      break;
  }
}

void InputBarScreens::openAlbumPicker() {
  // The albums, then a grid of the chosen one; one picture is taken. The
  // picker closes itself on "完成" and answers on the main queue.
  auto controller = this->controller();
  auto navigation = controller ? controller->navigationController() : nullptr;
  auto picker = ui::makeScreen(AssetPickerInputs::kScreen);
  auto* inputs = dynamic_cast<AssetPickerInputs*>(picker.get());
  if (!navigation || !inputs) return;
  inputs->assetsFilter = camera::AssetsFilter::AllPhotos;
  inputs->maximumNumberOfSelection = 1;
  // The picker keeps the callback and may outlive the bar, so the bar is held weakly and checked
  // when the answer comes.
  std::weak_ptr<SVTextInputView> weak = bar_;
  inputs->didFinishPickingAssets = [weak](const std::vector<AlbumAsset>& assets) {
    auto bar = weak.lock();
    // An empty list means nothing was chosen. Otherwise the front entry is enough, as the
    // selection is limited to one above.
    if (!bar || assets.empty()) return;
    auto picked = ui::Image::imageWithContentsOfFile(assets.front().file.string());
    if (!picked.ok()) {
      rt::Log::warn("the album's picture cannot be read: {}", picked.status().message());
      return;
    }
    bar->imagePickerControllerDidFinishPickingImage(*picked);
  };
  navigation->presentViewController(picker, true);
}

// The result says whether the picture was written, not whether a screen opened: without a
// navigation controller it is still true. The file has to exist first because the preview is given
// only its path.
bool InputBarScreens::openPictureScreen(const std::shared_ptr<ui::Image>& image) {
  const std::string path = SVChatHelper::getDocumentImageFilePath();
  if (!SVChatHelper::writeImage(image, path)) return false;
  auto controller = this->controller();
  auto navigation = controller ? controller->navigationController() : nullptr;
  if (!navigation) return true;
  auto screen = ui::ViewController::make<SVPhotoOperateViewController>();
  auto photo = std::make_shared<SVIMGPhoto>();
  photo->localImg = path;
  screen->setPhotos({photo});
  screen->setCurrentPhotoIndex(0);
  // Undoes the hiding done by showAlbumPicture before the preview is pushed.
  navigation->setNavigationBarHidden(false);
  navigation->pushViewController(screen, true);
  return true;
}

void InputBarScreens::showAlbumPicture(const std::shared_ptr<ui::Image>& image) {
  auto controller = this->controller();
  std::shared_ptr<ui::Image> scaled;
  // Guards the divisions below. A null or empty picture leaves scaled null, and then no preview is
  // opened at the end.
  if (image && image->size().width > 0 && image->size().height > 0) {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    const double S = ui::Screen::mainScreen().scale();
    const double w = image->size().width, h = image->size().height, s = image->scale();
    // The smaller ratio makes the whole picture fit and keeps its proportions. For a 320 by 568
    // screen at scale 2 and a 1000 by 500 picture at scale 1, the ratios are 0.64 and 2.272,
    // giving 640 by 320. Small pictures are enlarged the same way.
    const double f = std::min(S * screen.size.width / w * s, S * screen.size.height / h * s);
    scaled = image->scaledToSize({f * w, f * h});
  }
  if (controller) {
    auto view = controller->view();
    albumCover_ = ui::View::make<ui::ImageView>(view->bounds());
    albumCover_->setBackgroundColor(ui::Color::black());
    albumCover_->setContentMode(ui::ContentMode::ScaleAspectFit);
    albumCover_->setExclusiveTouch(true);
    albumCover_->setUserInteractionEnabled(true);
    albumCover_->setImage(scaled);
    auto spinner = ui::View::make<ui::ActivityIndicatorView>(
        {view->bounds().size.width / 2 - 15, view->bounds().size.height / 2 - 15, 30, 30});
    spinner->startAnimating();
    albumCover_->addSubview(spinner);
    view->addSubview(albumCover_);
    if (auto navigation = controller->navigationController())
      navigation->setNavigationBarHidden(true, false);
  }
  std::weak_ptr<InputBarScreens> weak = shared_from_this();
  // The detour through the global queue puts the rest into a later turn of the main queue, so the
  // cover and spinner can appear before openPictureScreen writes the file there.
  rt::globalQueue(rt::QueuePriority::Default)->async([weak, scaled] {
    rt::mainQueue()->async([weak, scaled] {
      auto screens = weak.lock();
      if (!screens) return;
      // The cover goes before the preview is pushed; it is null when no controller was found
      // above.
      if (screens->albumCover_) screens->albumCover_->removeFromSuperview();
      screens->albumCover_.reset();
      if (scaled) screens->openPictureScreen(scaled);
    });
  });
}

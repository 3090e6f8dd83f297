/*
 * Makes the album picker and the photo browser from their typed names, fills in their inputs and
 * only then shows them. Both methods cast the made screen to its inputs type and give up before
 * setting or showing anything when a needed piece is null. Choices made later in either screen
 * come back to the composer through the callbacks handed over here.
 */
#include "common/navigation/ComposerPhotoPicker.h"

#include "common/helpers/SVFDUtil.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"

bool ComposerPhotoPicker::presentAlbumPicker(
    ui::ViewController& composer, int count, int maximum,
    std::function<bool(const AlbumAsset&)> selectionFilter,
    std::function<void(const std::vector<AlbumAsset>&)> didFinishPickingAssets) {
  // The picker is a navigation controller of its own, presented as it is.
  auto picker = ui::makeScreen(AssetPickerInputs::kScreen);
  auto* inputs = dynamic_cast<AssetPickerInputs*>(picker.get());
  auto stack = std::dynamic_pointer_cast<ui::NavigationController>(picker);
  // A dynamic cast of a null pointer gives null, so this one test covers a screen that was not
  // made as well as one of the wrong type.
  if (!inputs || !stack) return false;
  inputs->count = count;
  inputs->maximumNumberOfSelection = maximum;
  inputs->assetsFilter = camera::AssetsFilter::AllPhotos;
  inputs->showEmptyGroups = false;
  inputs->selectionFilter = std::move(selectionFilter);
  inputs->didFinishPickingAssets = std::move(didFinishPickingAssets);
  auto bar = stack->navigationBar();
  bar->setBackgroundImage(SVFDUtil::getImageByColor(ui::Color::rgb255(248, 248, 248)));
  ui::TitleTextAttributes title;
  title.textColor = ui::Color::rgb255(76, 76, 75);
  bar->setTitleTextAttributes(title);
  composer.presentViewController(stack, true);
  return true;
}

bool ComposerPhotoPicker::pushBrowser(ui::ViewController& composer,
                                      std::shared_ptr<PickImageBrowserInputs::Photos> photos,
                                      std::size_t index,
                                      std::function<void(std::size_t)> onDelete) {
  auto browser = ui::makeScreen(PickImageBrowserInputs::kScreen);
  auto* inputs = dynamic_cast<PickImageBrowserInputs*>(browser.get());
  auto navigation = composer.navigationController();
  if (!inputs || !navigation) return false;
  // Only the pointer moves. A composer that keeps its own pointer shares one list with the
  // browser, so a change made through either shows in both.
  inputs->arrayImage = std::move(photos);
  inputs->index = index;
  inputs->onDelete = std::move(onDelete);
  navigation->pushViewController(browser, true);
  return true;
}

/*
 * Creates the picker with a fresh album list as its root, and closes it through the presenting
 * controller or, when there is none, through itself.
 */
#include "friendzone/screens/album/SVFZAssetPickerController.h"

#include "friendzone/screens/album/SVFZAssetGroupViewController.h"

std::shared_ptr<SVFZAssetPickerController> SVFZAssetPickerController::create() {
  return ui::NavigationController::make<SVFZAssetPickerController>(
      ui::ViewController::make<SVFZAssetGroupViewController>());
}

void SVFZAssetPickerController::dismissPicker() {
  if (auto presenting = presentingViewController()) presenting->dismissViewControllerAnimated(true);
  else dismissViewControllerAnimated(true);
}

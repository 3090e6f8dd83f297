#pragma once

// SVFZAssetPickerController: the photo picker, a navigation controller whose
// root is a new album list (SVFZAssetGroupViewController); a row of the list
// pushes a grid of that album (SVFZAssetViewController). It holds the
// settings and reports of one picking (AssetPickerInputs); the screens it
// shows read them through navigationController().
//
// Made by create() (also by class name, AssetPickerInputs::kAssetPicker) and
// presented modally by its caller as it is. Main thread only.

#include <memory>
#include <string>

#include "common/navigation/AlbumPickerInputs.h"
#include "platform/ui/controllers/NavigationController.h"

class SVFZAssetPickerController : public ui::NavigationController, public AssetPickerInputs {
 public:
  static std::shared_ptr<SVFZAssetPickerController> create();

  std::string className() const override { return "SVFZAssetPickerController"; }

  // Closes the picker through the controller that presented it.
  void dismissPicker();
};

#pragma once

// ComposerPhotoPicker: how the composers (friend zone, class circle,
// mobile broadcast) open the album picker and the picked-photo browser. The
// picker shows photos only, counts the composer's photos against the
// maximum, and is presented over the composer in its own navigation
// controller with the light bar the composers use; the browser is pushed on
// the composer's navigation controller over the composer's own photo list.
// Each gives false, opening nothing, when the screen or the navigation
// controller is missing. Stateless; main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "common/navigation/AlbumPickerInputs.h"

namespace ui {
class ViewController;
}

struct ComposerPhotoPicker {
  static bool presentAlbumPicker(
      ui::ViewController& composer, int count, int maximum,
      std::function<bool(const AlbumAsset&)> selectionFilter,
      std::function<void(const std::vector<AlbumAsset>&)> didFinishPickingAssets);
  static bool pushBrowser(ui::ViewController& composer,
                          std::shared_ptr<PickImageBrowserInputs::Photos> photos, std::size_t index,
                          std::function<void(std::size_t)> onDelete);
};

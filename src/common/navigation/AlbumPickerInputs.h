#pragma once

// What a screen hands to the album picker and the picked-photo browser of the
// friend zone, which it makes by class name through ui::makeScreen (the
// typed names below), so that screens of other areas need not include the friend-zone screens. The
// classes registered under these names derive from ui::ViewController and
// from the matching inputs. Main thread only.
//
// AlbumAsset is one item of the phone's album (camera::PhotoLibrary): its
// file, whether it is a video and how long it lasts. Its pictures are read
// from the file when asked; an unreadable file gives none.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera/AssetsLibrary.h"
#include "platform/ui/controllers/ScreenName.h"

namespace ui {
class Image;
}

struct AlbumAsset {
  static constexpr double kThumbnailSide = 78;

  std::filesystem::path file;
  bool isVideo = false;
  double duration = 0;  // seconds, videos only

  // Square, aspect-filled, kThumbnailSide points.
  std::shared_ptr<ui::Image> thumbnail() const;
  // Fitted within the main screen's size in pixels (its points times its
  // scale), aspect kept, never enlarged; at the screen's scale.
  std::shared_ptr<ui::Image> fullScreenImage() const;
  // Every item of the saved photos (the camera roll), oldest first.
  static std::vector<AlbumAsset> allAssets();
};

// "SVFZAssetPickerController": a navigation controller of its own, presented
// by the caller as it is: the albums first ("相片"), then a grid of the chosen
// album's items. A further item is admitted only while selectionFilter (when
// set) accepts it and count (the caller's photos plus those ticked) is below
// maximumNumberOfSelection. "完成" reports the ticked items in ticking order
// to didFinishPickingAssets and, with isFinishDismissViewController, closes
// the picker; the album list's "取消" tells assetPickerControllerDidCancel,
// the grid's does not. The optional reports are sent only when set.
class AssetPickerInputs {
 public:
  static inline const ui::ScreenName<AssetPickerInputs> kAssetPicker{"SVFZAssetPickerController"};
  // The string form, for openers not yet going through ui::makeScreen.
  static constexpr const char* kClassName = "SVFZAssetPickerController";
  static inline const ui::ScreenName<AssetPickerInputs> kScreen{kClassName};
  virtual ~AssetPickerInputs() = default;

  camera::AssetsFilter assetsFilter = camera::AssetsFilter::AllAssets;
  int count = 0;
  int maximumNumberOfSelection = 10;
  int minimumNumberOfSelection = 0;
  bool showCancelButton = true;
  bool showEmptyGroups = false;
  bool isFinishDismissViewController = true;
  std::function<bool(const AlbumAsset&)> selectionFilter;
  // After every tick or untick: the open grid's ticked items, in ticking order.
  std::vector<AlbumAsset> indexPathsForSelectedItems;

  std::function<void(const std::vector<AlbumAsset>&)> didFinishPickingAssets;
  std::function<void()> assetPickerControllerDidCancel;
  std::function<void(const AlbumAsset&)> didSelectAsset;
  std::function<void(const AlbumAsset&)> didDeselectAsset;
  std::function<void()> assetPickerControllerDidMaximum;
  std::function<void()> assetPickerControllerDidMinimum;
};

// "SVFZPickImageBrowserViewController": pages through the caller's photo list
// (shared, not copied) from `index`. Deleting a photo removes it from that
// list and then calls onDelete with its index; the browser pops itself once
// the list is empty.
class PickImageBrowserInputs {
 public:
  static inline const ui::ScreenName<PickImageBrowserInputs> kPickImageBrowser{"SVFZPickImageBrowserViewController"};
  // The string form, for openers not yet going through ui::makeScreen.
  static constexpr const char* kClassName = "SVFZPickImageBrowserViewController";
  static inline const ui::ScreenName<PickImageBrowserInputs> kScreen{kClassName};
  using Photos = std::vector<std::shared_ptr<ui::Image>>;
  virtual ~PickImageBrowserInputs() = default;

  std::shared_ptr<Photos> arrayImage;
  std::size_t index = 0;
  std::function<void(std::size_t index)> onDelete;
};

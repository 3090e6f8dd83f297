#pragma once

// SVFZImgPhotoBrowserViewController: the picture browser of posts (mode 3).
// A long press offers "添加到收藏夹" (or "从收藏夹中移除" when the favourites
// already hold the picture's file) and "保存到手机相册". The picture's file is
// the stored thumbnail of its address in the user's image folder, else its
// local file; favourites keep it relative to Documents. Adding or removing
// posts "FAVARITE_CHANGE".
//
// Made with make<SVFZImgPhotoBrowserViewController>(), shown with show(3).
// Main thread only. Failures are alerts ("收藏失败", the album message).

#include <optional>
#include <string>

#include "common/photo/SVIMGPhotoBrowser.h"
#include "platform/ui/modal/ActionSheet.h"

class SVFZImgPhotoBrowserViewController : public SVIMGPhotoBrowser, public ui::ActionSheetDelegate {
 public:
  static constexpr const char* kAddTitle = "添加到收藏夹";
  static constexpr const char* kRemoveTitle = "从收藏夹中移除";
  static constexpr const char* kSaveTitle = "保存到手机相册";
  static constexpr const char* kChangeNotification = "FAVARITE_CHANGE";

  std::string className() const override { return "SVFZImgPhotoBrowserViewController"; }

  void photoViewLongPress(SVIMGPhotoView& view) override;
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long buttonIndex) override;
  // The current picture's file, relative to Documents; nothing without one.
  std::optional<std::string> getImagePath() const;
  void addFavouite(bool add);

 private:
  std::optional<std::string> absolutePicturePath() const;
  std::shared_ptr<SVIMGPhoto> currentPhoto() const;
};

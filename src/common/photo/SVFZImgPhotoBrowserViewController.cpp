/*
 * Adds a long-press sheet to the picture browser, to keep the current picture as a favourite or
 * save it to the album. The long press looks the picture's file up in the store to choose the
 * button title, and the click handler reads that title back to decide between adding and removing,
 * so nothing is stored between the two. Both the album and the favourites get the file through
 * absolutePicturePath, worked out again at the click.
 */
#include "common/photo/SVFZImgPhotoBrowserViewController.h"

#include "foundation/helpers/SVCommonServe.h"
#include "foundation/session/UserSession.h"
#include "foundation/store/SVSqliteMgr.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/AlertView.h"

std::shared_ptr<SVIMGPhoto> SVFZImgPhotoBrowserViewController::currentPhoto() const {
  return currentPhotoIndex() < photos().size() ? photos()[currentPhotoIndex()] : nullptr;
}

std::optional<std::string> SVFZImgPhotoBrowserViewController::absolutePicturePath() const {
  auto photo = currentPhoto();
  if (!photo) return std::nullopt;
  std::string path;
  // A local file wins when both are set; the thumbnail name counts only if the picture has an
  // address too.
  if (!photo->localImg.empty()) {
    path = photo->localImg;
  } else if (!photo->url.empty() && !photo->thumbnail.empty()) {
    const auto uid = UserSession::currentUserId();
    // The thumbnail must be a plain file name, since a "/" would lead out of the images folder;
    // "a/b.jpg" gives nothing.
    if (!uid || photo->thumbnail.find('/') != std::string::npos) return std::nullopt;
    path = (rt::Home::shared().documents() / (*uid + ".db") / "images" / photo->thumbnail).string();
  } else {
    return std::nullopt;
  }
  // The file is decoded, not just looked up, so a damaged one counts as no picture.
  if (!ui::Image::imageWithContentsOfFile(path).ok()) return std::nullopt;
  return path;
}

std::optional<std::string> SVFZImgPhotoBrowserViewController::getImagePath() const {
  auto path = absolutePicturePath();
  // The closing "/" keeps a sibling folder such as "Documents2" from matching, and leaves
  // "u.db/images/p.jpg" without a leading slash.
  const std::string documents = rt::Home::shared().documents().string() + "/";
  if (!path || !path->starts_with(documents)) return std::nullopt;
  return path->substr(documents.size());
}

void SVFZImgPhotoBrowserViewController::photoViewLongPress(SVIMGPhotoView& /*view*/) {
  std::string favourite = kAddTitle;
  auto photo = currentPhoto();
  if (photo && !photo->thumbnail.empty()) {
    if (auto path = getImagePath()) {
      auto found = SVSqliteMgr::sharedInstance()->getFavoriteByFilePath(*path);
      if (found && !found->empty()) favourite = kRemoveTitle;
    }
  }
  auto sheet = ui::ActionSheet::create("", std::dynamic_pointer_cast<ui::ActionSheetDelegate>(shared_from_this()),
                                       "取消", favourite, {kSaveTitle});
  sheet->showInView(view());
}

void SVFZImgPhotoBrowserViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long buttonIndex) {
  if (buttonIndex == sheet.destructiveButtonIndex()) {
    addFavouite(sheet.buttonTitleAtIndex(buttonIndex) == kAddTitle);
    return;
  }
  if (sheet.buttonTitleAtIndex(buttonIndex) != kSaveTitle) return;
  auto path = absolutePicturePath();
  auto picture = path ? ui::Image::imageWithContentsOfFile(*path) : rt::Result<std::shared_ptr<ui::Image>>(
                                                                        rt::Status::Error("Album", 1, "no picture"));
  if (!picture.ok()) return;
  camera::PhotoLibrary::shared().writeImageToSavedPhotosAlbum(picture.value(), [](const rt::Status& status) {
    ui::AlertView::create("提示", status.ok() ? "保存图片到相册成功" : "相册不可用，可能在‘隐私->照片’中未授权", nullptr,
                          "确定")
        ->show();
  });
}

void SVFZImgPhotoBrowserViewController::addFavouite(bool add) {
  auto path = getImagePath();
  if (!path) {
    ui::AlertView::create("", "收藏失败", nullptr, "确定")->show();
    return;
  }
  auto store = SVSqliteMgr::sharedInstance();
  if (add) {
    auto favourite = std::make_shared<Favorite>();
    favourite->contentType = 1;
    favourite->filePath = *path;
    store->addTableObject(favourite);
    ui::AlertView::create("", "收藏成功", nullptr, "确定")->show();
  } else if (auto favourites = store->querFavoriteByType(1)) {
    // Removal searches the same content type that adding writes, and deletes the first row with
    // this path only.
    for (const auto& favourite : *favourites) {
      if (favourite && favourite->filePath == *path) {
        store->deleteFavoriteId(favourite->autoID);
        break;
      }
    }
  }
  // Posted even if no row matched the removal, but not after the failure alert above.
  rt::NotificationCenter::defaultCenter().postNotificationName(kChangeNotification);
}

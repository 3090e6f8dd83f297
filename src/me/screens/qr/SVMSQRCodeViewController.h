#pragma once

// SVMSQRCodeViewController: the QR card of a person, a class or a group: the
// card picture the card service draws for the type and id ("/qr/gcard/
// ?type=<type>&id=<id>&stream=true" on the card host, the host whose card
// links the scanner resolves), above a strip with the owner's avatar, name
// and "扫一扫二维码，加我莱帕！". "保存" writes what the screen shows to the photo
// album and says whether it could.
//
// Opened by its typed name (QRCodePageInputs::kScreen) with the inputs
// filled; titled "我的二维码" for the signed-in user's own card, else
// "<name>的二维码". Main thread only. A card or avatar that cannot be loaded
// shows nothing; an album that cannot be used or written shows the alert
// "相册不可用，可能在‘隐私->照片’中未授权".

#include <memory>
#include <string>

#include "common/base/SVUIViewController.h"
#include "common/navigation/QRCodePageInputs.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SVMSQRCodeViewController : public SVUIViewController, public QRCodePageInputs {
 public:
  static constexpr const char* kHint = "扫一扫二维码，加我莱帕！";
  static constexpr const char* kAlbumUnavailable = "相册不可用，可能在‘隐私->照片’中未授权";
  static constexpr const char* kSaved = "保存图片到相册成功";

  std::string className() const override { return "SVMSQRCodeViewController"; }
  void viewDidLoad() override;

  // The card picture's address for the card host, type and id.
  static std::string cardImageURL(const std::string& cardHostPrefix, int type, const std::string& id);
  const std::shared_ptr<ui::ImageView>& codeView() const { return codeView_; }
  const std::shared_ptr<ui::ImageView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }

  void clickRightButton();

 private:
  void popBack();
  void saveFinished(bool ok);

  std::shared_ptr<ui::View> backGroundView_;
  std::shared_ptr<ui::ImageView> codeView_;
  std::shared_ptr<ui::ImageView> avatarView_;
  std::shared_ptr<ui::Label> nameLabel_;
};

#pragma once

// SVTwo_dimensionCodeViewController: a user's QR card: the square card
// picture above a white bar with the avatar, the name and "扫一扫二维码，加我莱帕！".
// The card picture is kept, exactly as downloaded, in the cache file
// Documents/<userId>-usererweimaImage: a second opening shows it without a
// download. "保存" (the bar's right button) renders the card area at screen
// resolution and saves it to the photo album.
//
// Made with make<SVTwo_dimensionCodeViewController>(), given userId, avatar,
// realName and the card picture's address, pushed. Main thread only. A
// download that fails or is no picture leaves the card empty and no cache
// file; a user id that is no plain file name keeps no cache file at all.

#include <memory>
#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"

namespace net {
class HttpRequest;
}
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SVTwo_dimensionCodeViewController : public SVUIViewController {
 public:
  static constexpr const char* kSaveTitle = "保存";

  ~SVTwo_dimensionCodeViewController() override;
  std::string className() const override { return "SVTwo_dimensionCodeViewController"; }
  void viewDidLoad() override;

  std::string userId;
  std::string avatar;
  std::string realName;
  std::string cardImageURL;
  int type = 0;

  // The cache file of the user's card picture; nothing for an unusable id.
  std::optional<std::string> cacheFilePath() const;
  void sendRequest();
  void clickRightButton();

  const std::shared_ptr<ui::View>& backGroundView() const { return backGroundView_; }
  const std::shared_ptr<ui::ImageView>& codeImageView() const { return codeImageView_; }
  const std::shared_ptr<ui::ImageView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<net::HttpRequest>& request() const { return request_; }

 private:
  void cardDownloaded(net::HttpRequest& request);

  std::shared_ptr<ui::View> backGroundView_;
  std::shared_ptr<ui::ImageView> codeImageView_;
  std::shared_ptr<ui::ImageView> avatarView_;
  std::shared_ptr<net::HttpRequest> request_;
};

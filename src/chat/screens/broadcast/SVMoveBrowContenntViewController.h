#pragma once

// SVMoveBrowContenntViewController: one broadcast (contenttype 0) or homework
// notice (1) in full: the title, the sender (by id when the name is empty),
// the date ("yyyy.MM.dd"; a notice's validity as two "yyyy-MM-dd" dates
// joined by " - "), the text as rich text (type 1) and, for a broadcast whose
// first article has a picture, a grid of its pictures, four to a row.
//
// The sender sees the thumbnails written when composing (mediaCache, the
// name and ".thumb"); a receiver's thumbnails are downloaded through the IM
// file transfer into mediaCache/<user id>/<key>, and shown as they arrive.
// A peer's file key becomes a path only through FileReference: a key that
// would leave the media folder is never fetched and keeps its placeholder.
// Tapping a picture opens the full-screen browser over the window on it,
// with every picture of the grid: the full file when there is one, else the
// thumbnail while the full picture is fetched from its address.
//
// Made by class name (the bubbles) or with make<>(); the opener fills its
// BroadcastPageInputs (contenttype and messageModel), then pushes it. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "chat/screens/broadcast/BroadcastPageInputs.h"
#include "chat/store/MessageData.h"
#include "chat/store/content/SVArticleModel.h"
#include "common/base/SVUIViewController.h"
#include "common/photo/SVIMGPhotoBrowser.h"
#include "common/richtext/SVTextAndImageView.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

// One picture of the grid: the article it shows and its place.
class SVBroadImageView : public ui::ImageView {
 public:
  std::string className() const override { return "SVBroadImageView"; }
  std::shared_ptr<SVArticleModel> model;
  int index = 0;
};

class SVMoveBrowContenntViewController : public SVUIViewController, public BroadcastPageInputs {
 public:
  static constexpr const char* kPlaceholderImage = "main_defaultImage.png";

  std::string className() const override { return "SVMoveBrowContenntViewController"; }
  void viewDidLoad() override;

  const std::shared_ptr<ui::Label>& titleLabel() const { return title_; }
  const std::shared_ptr<ui::Label>& name() const { return name_; }
  const std::shared_ptr<ui::Label>& creatTime() const { return creatTime_; }
  const std::shared_ptr<SVTextAndImageView>& imageAndTextView() const { return imageAndTextView_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::View>& picTableView() const { return picTableView_; }
  const std::vector<std::shared_ptr<SVBroadImageView>>& arrayBtn() const { return arrayBtn_; }

  // "/mediaCache/<user id>/<key>" of a received picture's thumbnail, or
  // nothing (no ":" and "|", or a key that would leave the folder).
  static std::optional<std::string> getMediaCachePath(const std::string& address);
  // The same with the key's MD5 as file name: where the full picture goes.
  static std::optional<std::string> getMediaCachePathBigImg(const std::string& address);
  // Shows each picture's thumbnail, downloading those still missing.
  void reloadPictures();
  void retutnView();
  // A tap on the picture tagged `tag`: the browser, opened on it.
  void btn(long tag);
  const std::shared_ptr<SVIMGPhotoBrowser>& browser() const { return browser_; }

 private:
  void fileDownThumbnail(const std::shared_ptr<SVBroadImageView>& view);
  bool isFromMe() const;

  std::shared_ptr<ui::Label> title_;
  std::shared_ptr<ui::Label> name_;
  std::shared_ptr<ui::Label> creatTime_;
  std::shared_ptr<SVTextAndImageView> imageAndTextView_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::View> picTableView_;
  std::vector<std::shared_ptr<SVBroadImageView>> arrayBtn_;
  std::shared_ptr<SVIMGPhotoBrowser> browser_;
};

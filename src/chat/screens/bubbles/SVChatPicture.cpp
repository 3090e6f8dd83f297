/*
 * Shows a picture message, opens the preview over the conversation's pictures, and copies or
 * favourites the picture. setMessage chooses an image from the device or the image loader and
 * sizes the bubble around it. A favourite may need the full-size file first: favourite records the
 * message id, downloadThumbnailWithMessage raises a flag and starts the download, and
 * fileDownSuccessed goes on to storeFavourite only if flag and id still match. Because the file
 * service reports to the view as a delegate, those two members are what tie a result to the
 * request.
 */
#include "chat/screens/bubbles/SVChatPicture.h"

#include <filesystem>

#include "chat/manager/ChatManager.h"
#include "chat/media/SVChatFilePathOperation.h"
#include "chat/media/SVChatHelper.h"
#include "chat/pipeline/SVChatModelTransform.h"
#include "chat/screens/bubbles/BubbleServices.h"
#include "chat/screens/bubbles/BubbleSupport.h"
#include "chat/screens/bubbles/SVChatMessageStatusView.h"
#include "chat/screens/preview/PhotoPreviewInputs.h"
#include "common/base/SVUIViewController.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/ui/modal/Pasteboard.h"

namespace {

constexpr ui::EdgeInsets kOwnPictureCaps{24, 18, 11, 24};
constexpr ui::EdgeInsets kOtherPictureCaps{24, 25, 11, 18};

// Swaps the last "bigImage" for "smallImage", so "a/bigImage" gives "a/smallImage"; 8 is the
// length of the replaced word. A path without that word comes back unchanged, so callers may then
// get the big file's own path.
std::string pictureSmallName(const std::string& path) {
  const auto at = path.rfind("bigImage");
  return at == std::string::npos ? path : path.substr(0, at) + "smallImage" + path.substr(at + 8);
}

}  // namespace

// The reset hook is registered on first use. Running it empties the slot and lowers hooked, so the
// next call registers it again. Callers get a reference and write straight into the slot.
std::shared_ptr<MessageData>& SVChatPicture::copiedChatMessage() {
  static std::shared_ptr<MessageData> slot;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    rt::Singletons::registerReset([] {
      slot.reset();
      hooked = false;
    });
  }
  return slot;
}

// shared_from_this needs the view to be owned by a shared_ptr already, so a view built on the
// stack or held by a raw pointer can't be initialised here.
void SVChatPicture::initWithFrame(const ui::Rect& frame) {
  SVChatContentBaseView::initWithFrame(frame);
  BubbleServices::fileService().addDelegate(std::static_pointer_cast<SVChatPicture>(shared_from_this()));
}

bool SVChatPicture::isFromSelf() const { return message_ && BubbleSupport::isOwn(*message_); }

void SVChatPicture::setMessage(const std::shared_ptr<MessageData>& message) {
  auto avatar = getHeadImageViewWithMessage(message);
  if (!message) return;
  statusView_->showStatusWithMessage(message);
  // isFromSelf reads message_, not the argument, so the member must be set by this point. With a
  // null message_ the picture would be laid out as someone else's.
  const bool own = isFromSelf();
  const double width = BubbleSupport::screenWidth();
  avatar->setFrame({{own ? width - 50 : 10, 8}, {kAvatarSide, kAvatarSide}});
  bubble_ = ui::ImageView::create(
      own ? BubbleSupport::bubbleImage("chatto_bg_pressed_pic", kOwnPictureCaps)
          : BubbleSupport::bubbleImage("chatfrom_bg_normal_pic", kOtherPictureCaps),
      own ? BubbleSupport::bubbleImage("chatto_bg_pressed2_pic", kOwnPictureCaps)
          : BubbleSupport::bubbleImage("chatfrom_bg_normal_pic2", kOtherPictureCaps));
  bubble_->setUserInteractionEnabled(true);

  const SVChatMsgMediaInfoModel& media = message->chatMsgMediaInfo;
  const std::string name = media.strMediaName;
  const std::string url = media.strMediaUrl;
  ui::Size size;
  pictureView_ = ui::ImageView::create(nullptr);
  pictureView_->setClipsToBounds(true);
  pictureView_->layer().setCornerRadius(4);
  if (own) {
    std::string file = BubbleSupport::documentsPath(name);
    // An own picture without a URL is drawn from its small copy, while one with a URL uses the
    // file under its stored name.
    if (url.empty() && file.ends_with("bigImage")) file = pictureSmallName(file);
    selfImage_ = BubbleSupport::imageAtPath(file);
    if (!selfImage_) selfImage_ = ui::Image::named(kPicturePlaceholder);
    // A size cached in msgRect spares measuring; when it is absent or can't be parsed, the size is
    // measured from the message.
    auto cached = message->msgRect ? BubbleSupport::rectFromString(*message->msgRect) : std::nullopt;
    size = cached ? cached->size : getTheViewRectWithMessage(message).size;
    pictureView_->setFrame({{2, 2}, size});
    pictureView_->setImage(selfImage_);
    // The right edge always falls at width - 58, 8 points short of the avatar. On a 320-point
    // screen a picture 100 wide gives x = 151 and a bubble 111 wide, ending at 262, with the
    // avatar at 270. The 11 extra points are 2 on the left and 9 on the right.
    bubble_->setFrame({{width - (size.width + 69), 8}, {size.width + 11, size.height + 4}});
  } else {
    const bool web = url.starts_with("http://");
    if (!web) {
      selfImage_ = BubbleSupport::imageAtPath(BubbleSupport::documentsPath(name));
      if (!selfImage_) {
        if (auto cache = getMediaCachePath(url)) selfImage_ = BubbleSupport::imageAtPath(BubbleSupport::documentsPath(*cache));
      }
      if (!selfImage_) selfImage_ = ui::Image::named(kPicturePlaceholder);
    }
    size = getTheViewRectWithMessage(message).size;
    pictureView_->setFrame({{9, 2}, size});
    if (web) {
      selfImage_ = BubbleSupport::imageAtPath(pictureSmallName(BubbleSupport::documentsPath(name)));
      if (selfImage_) {
        if (name.ends_with("bigImage")) pictureView_->setImage(selfImage_);
      } else {
        BubbleServices::imageLoader().loadImage(pictureView_, url, "");
      }
      // Web pictures get a fixed 100 x 150 frame in place of the measured size, so the row height
      // doesn't depend on when the download ends.
      size = {100, 150};
      pictureView_->setFrame({pictureView_->frame().origin, size});
    } else {
      pictureView_->setImage(selfImage_);
    }
    bubble_->setFrame({{54, 8}, {size.width + 11, size.height + 4}});
  }
  bubble_->addSubview(pictureView_);
  // The row is never shorter than the avatar, and the 16 adds 8 points above and below.
  setFrame({{0, 0}, {width, std::max(avatar->frame().size.height, bubble_->frame().size.height) + 16}});
  placeBadge(bubble_->frame(), own);
  finishSideLayout(bubble_, avatar);
  addBubbleRecognizers(bubble_, true);
  addSubview(avatar);
  addSubview(bubble_);
}

// While a menu is open a tap only closes it; the next one opens the preview.
void SVChatPicture::bubbleSingleClick(ui::GestureRecognizer& /*recognizer*/) {
  if (hideVisibleMenu()) return;
  if (message_) autoId_ = message_->autoID;
  stopPlayVoiceWhenTapOther();
  showImagePreviewWithCurrentIndex(index_, dataArray_);
}

void SVChatPicture::showImagePreviewWithCurrentIndex(int index, const std::shared_ptr<Rows>& rows) {
  // Opening the preview drops a pending favourite: a full-size download that ends afterwards is
  // ignored by fileDownSuccessed.
  isdownBigImageForcollect_ = false;
  if (message_) {
    const std::string stored =
        BubbleSupport::documentsPath(message_->chatMsgMediaInfo.strMediaName);
    // This also catches a file that exists but can't be read as an image. It is removed before the
    // thumbnail is requested again, and the error_code overload keeps a missing file from
    // throwing.
    if (!BubbleSupport::imageAtPath(stored)) {
      std::error_code ec;
      std::filesystem::remove(stored, ec);
      downloadThumbnailWithMessage(message_, 2);
    }
  }
  std::vector<PhotoPreviewInputs::Picture> photos;
  std::size_t current = 0;
  for (std::size_t row = 0; rows && row < rows->size(); ++row) {
    auto picture = std::dynamic_pointer_cast<MessageData>((*rows)[row]);
    if (picture && picture->contentType == 1) {
      const std::string name = picture->chatMsgMediaInfo.strMediaName;
      const std::string url = picture->chatMsgMediaInfo.strMediaUrl;
      std::string local = BubbleSupport::documentsPath(name);
      std::string low;
      if (local.ends_with("bigImage")) {
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(local, ec);
        // The small copy is passed along only when the big file exceeds the limit; a missing file
        // sets ec and leaves low empty.
        if (!ec && bytes > SVChatFilePathOperation::kBigImageLimit) low = pictureSmallName(local);
      } else if (!url.empty()) {
        local = BubbleSupport::documentsPath(getMediaCachePath(url).value_or(""));
        low = BubbleSupport::documentsPath(name);
      }
      photos.push_back({local, low, picture->autoID, true, url});
    }
    // Turns a row number into a position among the pictures only. With rows text, picture, picture
    // and index 2, two photos have been collected, so current is 1. If the row is no picture, the
    // nearest one before it is used, or 0 when there is none.
    if (static_cast<int>(row) == index) current = photos.empty() ? 0 : photos.size() - 1;
  }
  BubbleServices::push(std::static_pointer_cast<ui::View>(shared_from_this()),
                       ui::makeScreen(PhotoPreviewInputs::kScreen,
                                      [&](PhotoPreviewInputs& page) { page.showPictures(photos, current); }),
                       "picture screen");
}

void SVChatPicture::showMenu(ui::GestureRecognizer& recognizer) {
  if (recognizer.state() == ui::GestureRecognizerState::Began) {
    bubble_->setHighlighted(true);
    showEditMenu(bubble_, {{"复制", "clickMenuItem1:"}, {"收藏", "clickMenuItem2:"}, {"删除", "clickMenuItem3:"}});
  } else if (recognizer.state() == ui::GestureRecognizerState::Ended) {
    bubble_->setHighlighted(false);
  }
}

bool SVChatPicture::canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& /*sender*/) const {
  return action == "clickMenuItem1:" || action == "clickMenuItem2:" || action == "clickMenuItem3:";
}

void SVChatPicture::performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) {
  if (action == "clickMenuItem1:") copyPicture();
  else if (action == "clickMenuItem2:") favourite();
  else if (action == "clickMenuItem3:") deleteMessageFromChat();
  else SVChatContentBaseView::performAction(action, sender);
}

void SVChatPicture::copyPicture() {
  // The slot is written before the null check, so copying with no message empties it.
  copiedChatMessage() = message_;
  if (!message_) return;
  const std::string url = message_->chatMsgMediaInfo.strMediaUrl;
  if (!isFromSelf() && !url.starts_with("http://")) {
    const auto cache = getMediaCachePath(url);
    if (!cache || !BubbleSupport::fileExists(BubbleSupport::documentsPath(*cache))) downloadThumbnailWithMessage(message_, 1);
  }
  rt::NotificationCenter::defaultCenter().postNotificationName(kCopyNotification, message_);
  ui::Pasteboard::generalPasteboard().setString("");
}

// The success text goes through the screen's showErrorWithTitle. If the view is on no screen, or
// on one of another class, nothing is shown.
void SVChatPicture::showDone() {
  if (auto screen = std::dynamic_pointer_cast<SVUIViewController>(viewController()))
    screen->showErrorWithTitle(kFavouriteDone, true);
}

// A picture already among the favourites gets the "done" note at once and is not stored again.
// Otherwise an own picture with a URL is downloaded first and one without is stored from disk. A
// received "http:" picture is stored only if its file is present, and any other received one is
// downloaded when its cache file is missing.
void SVChatPicture::favourite() {
  if (!message_) return;
  // Must be set before a download starts, since fileDownSuccessed compares the result's id with
  // it.
  autoId_ = message_->autoID;
  const std::string path = SVChatFilePathOperation::getBigImagePathWithMessage(*message_).value_or("");
  if (chat::ChatManager::favouritesFor(path) > 0) {
    showDone();
    return;
  }
  const std::string url = message_->chatMsgMediaInfo.strMediaUrl;
  if (isFromSelf()) {
    if (!url.empty()) downloadThumbnailWithMessage(message_, 1);
    else storeFavourite(*message_);
  } else if (url.starts_with("http:")) {
    if (BubbleSupport::fileExists(BubbleSupport::documentsPath(message_->chatMsgMediaInfo.strMediaName)))
      storeFavourite(*message_);
  } else {
    const auto cache = getMediaCachePath(url);
    if (cache && BubbleSupport::fileExists(BubbleSupport::documentsPath(*cache))) {
      storeFavourite(*message_);
    } else {
      downloadThumbnailWithMessage(message_, 1);
    }
  }
}

// Without the full-size file on disk, or without a current manager, this returns silently. The
// callback holds the view weakly, so a reply that comes after the view is gone does nothing.
void SVChatPicture::storeFavourite(const MessageData& message) {
  const auto path = SVChatFilePathOperation::getBigImagePathWithMessage(message);
  if (!path || !BubbleSupport::fileExists(BubbleSupport::documentsPath(*path))) return;
  auto manager = chat::ChatManager::current();
  if (!manager) return;
  // "Done" follows only a row the manager stored; a file kept already says nothing more.
  std::weak_ptr<SVChatPicture> weak = std::static_pointer_cast<SVChatPicture>(shared_from_this());
  manager->addFavourite(1, *path, "", 0, [weak](const chat::ChatManager::FavouriteResult& result) {
    auto self = weak.lock();
    if (self && result.ok && !result.alreadyStored) self->showDone();
  });
}

// A mode other than 1 or 2, or a URL without host, port and key, starts nothing. Mode 2 leaves the
// flag as it is, so a thumbnail alone never turns into a favourite.
void SVChatPicture::downloadThumbnailWithMessage(const std::shared_ptr<MessageData>& message, int mode) {
  if (!message || (mode != 1 && mode != 2)) return;
  const SVChatMsgMediaInfoModel& media = message->chatMsgMediaInfo;
  if (!SVChatHelper::getHostAndPortAndKeyWithString(media.strMediaUrl)) return;
  auto model = BubbleSupport::mediaDownload(*message, 1);
  if (mode == 2) {
    BubbleServices::fileService().fileDownThumbnail(model);
  } else {
    // Raised before the request, so that a result reported from within fileDown would still be
    // accepted.
    isdownBigImageForcollect_ = true;
    BubbleServices::fileService().fileDown(model);
  }
}

// Rebuilds just enough of a message from the download model for storeFavourite to find the file.
void SVChatPicture::fileDownSuccessed(const Model& model) {
  if (!isdownBigImageForcollect_ || !model) return;
  auto media = std::dynamic_pointer_cast<SVMediaChatMessageModel>(model);
  MessageData rebuilt;
  rebuilt.autoID = static_cast<int32_t>(model->uniqueID);
  rebuilt.userId = model->fromUserID;
  rebuilt.contentType = model->contextType;
  if (media) {
    rebuilt.chatMsgMediaInfo.strThumbMediaUrl = media->thumbMediaURL;
    rebuilt.chatMsgMediaInfo.strMediaUrl = media->mediaURL;
    rebuilt.chatMsgMediaInfo.strMediaName = media->mediaName;
  }
  // A result for another message is dropped: with autoId_ 12, a model with id 15 stores nothing.
  if (rebuilt.autoID != autoId_) return;
  storeFavourite(rebuilt);
}

// The path returned is relative, so callers pass it through documentsPath before touching the
// file.
std::optional<std::string> SVChatPicture::getMediaCachePath(const std::string& reference) {
  if (reference.empty()) return std::nullopt;
  return SVChatFilePathOperation::getMediaImageCachePath(reference);
}

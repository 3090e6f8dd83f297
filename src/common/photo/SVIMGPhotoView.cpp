#include "common/photo/SVIMGPhotoView.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "foundation/helpers/SVCommonServe.h"
#include "foundation/session/UserSession.h"
#include "im/center/SVChatMessageCenter.h"
#include "im/file/FileReference.h"
#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"

SVIMGPhotoView::~SVIMGPhotoView() {
  // Drops a hide still waiting from handleSingleTap; the centre is told only if this page
  // registered with it.
  rt::cancelPreviousPerformRequests(this);
  if (listening_) {
    if (auto center = SVChatMessageCenter::sharedInstance())
      center->removeDelegate(this, rt::mainQueue(), false);
  }
}

void SVIMGPhotoView::initWithFrame(const ui::Rect& frame) {
  ui::ScrollView::initWithFrame(frame);
  auto self = std::static_pointer_cast<SVIMGPhotoView>(shared_from_this());
  setClipsToBounds(true);
  imageView_ = ui::View::make<SVPhotoView>({0, 0, frame.size.width, frame.size.height});
  imageView_->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
  imageView_->setDelegate(std::static_pointer_cast<SVPhotoViewDelegate>(self));
  addSubview(imageView_);
  setBackgroundColor(ui::Color::clear());
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
  setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self));
  // The view holds its recognizers, so their handlers hold it weakly; a strong pointer would form
  // a cycle that keeps the page alive.
  std::weak_ptr<SVIMGPhotoView> weak = self;
  auto single = ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak](ui::GestureRecognizer&) {
    if (auto alive = weak.lock()) alive->handleSingleTap();
  });
  addGestureRecognizer(single);
  auto twice = ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak](ui::GestureRecognizer& g) {
    if (auto alive = weak.lock()) alive->handleDoubleTap(g.locationInView(alive));
  });
  twice->setNumberOfTapsRequired(2);
  addGestureRecognizer(twice);
  // A single tap closes the page: it waits until no second tap came, so the
  // first touch of a double tap never starts the close.
  single->requireGestureRecognizerToFail(twice);
  auto press = ui::GestureRecognizer::make<ui::LongPressGestureRecognizer>(this, [weak](ui::GestureRecognizer& g) {
    if (auto alive = weak.lock(); alive && g.state() == ui::GestureRecognizerState::Began) alive->handleLongPress();
  });
  addGestureRecognizer(press);
}

// True for a file-service reference, a colon with a bar somewhere after it: 1:2|abc passes, while
// abc|1:2 and a web address without a bar do not.
bool SVIMGPhotoView::httpOrTCP(const std::string& text) {
  const auto colon = text.find(':');
  return colon != std::string::npos && text.find('|', colon + 1) != std::string::npos;
}

// Hashes what follows the first bar, abc in 1:2|abc. fileDownSuccessed looks for the finished file
// here, so the path must agree with where the download is written.
std::string SVIMGPhotoView::getMediaCachePath(const std::string& reference) {
  const auto bar = reference.find('|');
  const std::string key = bar == std::string::npos ? std::string() : reference.substr(bar + 1);
  return "/mediaCache/" + UserSession::currentUserId().value_or("") + "/" + rt::md5Hex(key);
}

// The size is checked before decoding, so a huge file is not read into memory here. A file exactly
// at the limit counts as too large, and null also stands for an empty path, a missing file or one
// that does not decode.
std::shared_ptr<ui::Image> SVIMGPhotoView::showableImage(const std::string& path) {
  if (path.empty()) return nullptr;
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size >= kLargestShownFile) return nullptr;
  auto image = ui::Image::imageWithContentsOfFile(path);
  return image.ok() ? image.value() : nullptr;
}

void SVIMGPhotoView::setPhoto(const std::shared_ptr<SVIMGPhoto>& photo) {
  photo_ = photo;
  // Makes isOwnDownload refuse an answer still on its way for the previous picture.
  downBigImage_ = false;
  if (!photo) return;
  // Loading goes first because adjustFrame needs the picture's size; a picture that arrives later
  // runs adjustFrame again.
  photoStartLoad();
  adjustFrame();
}

void SVIMGPhotoView::showOnPage(const std::shared_ptr<ui::Image>& image) { imageView_->setImage(image, false); }

void SVIMGPhotoView::photoStartLoad() {
  if (photo_->requestType) {
    std::error_code error;
    const bool readable = !photo_->localImg.empty() && std::filesystem::exists(photo_->localImg, error) &&
                          ui::Image::imageWithContentsOfFile(photo_->localImg).ok();
    if (readable) {
      auto image = showableImage(photo_->localImg);
      showOnPage(image ? image : photo_->lowImage);
    } else {
      showOnPage(photo_->lowImage);
      downFileWithMessageData(photo_);
    }
    return;
  }
  if (!photo_->localImg.empty()) {
    auto image = ui::Image::imageWithContentsOfFile(photo_->localImg);
    if (image.ok()) imageView_->setImage(image.value(), true);
  } else if (!photo_->url.empty()) {
    imageView_->setImageURLForURL(photo_->url, photo_->thumbnail);
  }
}

void SVIMGPhotoView::downFileWithMessageData(const std::shared_ptr<SVIMGPhoto>& photo) {
  if (httpOrTCP(photo->reqImage)) {
    // Set before the request so that an answer is recognised however soon it comes.
    downBigImage_ = true;
    auto model = SVMediaChatMessageModel::create(1);
    model->mediaName = photo->chat.mediaName;
    model->mediaDuration = photo->chat.mediaDuration;
    model->thumbMediaURL = photo->chat.thumbMediaURL;
    model->mediaURL = photo->reqImage;
    model->fromAppID = 2001;
    model->toAppID = 2001;
    model->fromUserID = photo->chat.fromUserId;
    const auto uid = UserSession::currentUserId();
    model->setToUserID(uid ? std::atoi(uid->c_str()) : 0);
    model->fromTerminalType = 2;
    model->appID = 2001;
    model->appPWD = kChatAppPassword;
    model->uniqueID = photo->chat.autoID;
    model->messageType = photo->chat.msgType;
    auto center = SVChatMessageCenter::sharedInstance();
    // A pooled page may ask many times but registers once; the flag also tells the destructor to
    // unregister.
    if (!listening_) {
      center->addDelegate(std::static_pointer_cast<SVIMGPhotoView>(shared_from_this()), rt::mainQueue());
      listening_ = true;
    }
    center->fileDown(model);
    return;
  }
  if (!photo->reqImage.empty()) imageView_->setImageURLForURL(photo->reqImage);
  adjustFrame();
}

// Needs a pending download, a media model and the reference of the picture now on the page; a null
// model or one of another kind fails the cast.
bool SVIMGPhotoView::isOwnDownload(const Model& model) const {
  auto media = std::dynamic_pointer_cast<SVMediaChatMessageModel>(model);
  return downBigImage_ && media && photo_ && media->mediaURL == photo_->reqImage;
}

void SVIMGPhotoView::fileDownSuccessed(const Model& model) {
  if (!isOwnDownload(model)) return;
  auto media = std::static_pointer_cast<SVMediaChatMessageModel>(model);
  const std::string path = rt::Home::shared().documents().string() + getMediaCachePath(media->mediaURL);
  auto image = showableImage(path);
  showOnPage(image ? image : photo_->lowImage);
  downBigImage_ = false;
  // Too large to show is no failure; a file that does not decode is.
  if (!image && !ui::Image::imageWithContentsOfFile(path).ok()) showLoadFailure();
  adjustFrame();
}

void SVIMGPhotoView::fileDownError(const Model& model, int32_t /*errorCode*/) {
  if (!isOwnDownload(model)) return;
  downBigImage_ = false;
  showLoadFailure();
}

void SVIMGPhotoView::showLoadFailure() {
  // The tag finds a note already on the page, so repeated failures do not stack labels.
  if (viewWithTag(kLoadFailedTag)) return;
  const ui::Rect page = bounds();
  auto note = ui::Label::create({0, page.size.height / 2 - 15, page.size.width, 30});
  note->setTag(kLoadFailedTag);
  note->setText(kLoadFailedText);
  note->setTextColor(ui::Color::whiteColor());
  note->setBackgroundColor(ui::Color::rgb255(0, 0, 0, 0.5));
  note->setTextAlignment(ui::TextAlignment::Center);
  note->setFont(ui::Font::systemFont(15));
  addSubview(note);
}

void SVIMGPhotoView::SVPhotoViewChangeStatus(SVPhotoView& view, int status) {
  if (status == SVPhotoView::kShown) photoDidFinishLoadWithImage(view.imageView()->image());
}

void SVIMGPhotoView::photoDidFinishLoadWithImage(const std::shared_ptr<ui::Image>& image) {
  if (image) {
    setScrollEnabled(true);
    if (photo_) photo_->image = image;
    if (auto delegate = delegate_.lock()) delegate->photoViewImageFinishLoad(*this);
  }
  adjustFrame();
}

void SVIMGPhotoView::adjustFrame() {
  auto inner = imageView_->imageView();
  auto image = inner->image();
  if (!image || image->size().width <= 0 || image->size().height <= 0) return;
  const double bw = bounds().size.width, bh = bounds().size.height;
  const double iw = image->size().width, ih = image->size().height;
  // On a 320x480 page a 640x480 picture gives 0.5, which becomes the smallest zoom; a 100x100 one
  // gives 3.2 and so takes 0.8.
  const double r = std::min(bw / iw, bh / ih);
  const double minimum = r < 1 ? r : 0.8;
  const double scale = ui::Screen::mainScreen().scale();
  setMaximumZoomScale(scale > 0 ? 2 / scale : 2);
  setMinimumZoomScale(minimum);
  setZoomScale(minimum);
  // Lays the picture out at full page width. On that page 640x480 gets height 240 and y = 120. The
  // 100x100 one gets height 320 and y = 80, then 64 after the 0.8 factor, as it is no wider than
  // tall and shorter than the page. A 100x1000 one gets height 3200, has y raised to 0 and
  // scrolls.
  const double fh = bw * ih / iw;
  setContentSize({0, fh});
  double y = std::floor((bh - fh) / 2);
  if (iw <= ih && ih < bh) y *= minimum;
  if (y < 0) y = 0;
  const ui::Rect final{0, y, bw, fh};
  auto source = photo_ ? photo_->srcImageView() : nullptr;
  if ((atype_ == 0 || atype_ == 3) && photo_ && photo_->firstShow && source) {
    // Cleared before animating, so a later adjustFrame, such as the one after loading, places the
    // picture directly instead of starting from the thumbnail again.
    photo_->firstShow = false;
    imageView_->setFrame(source->convertRectToView(source->bounds(), nullptr));
    auto view = imageView_;
    auto photo = photo_;
    ui::View::animateWithDuration(
        0.3, [view, final] { view->setFrame(final); },
        [photo](bool) {
          if (auto src = photo->srcImageView()) src->setImage(photo->placeholder());
        });
    return;
  }
  if (photo_) photo_->firstShow = false;
  imageView_->setFrame(final);
  if (atype_ == 1 && source && photo_) source->setImage(photo_->placeholder());
}

std::shared_ptr<ui::View> SVIMGPhotoView::viewForZoomingInScrollView(ui::ScrollView& /*scrollView*/) {
  return imageView_;
}

void SVIMGPhotoView::scrollViewDidZoom(ui::ScrollView& /*scrollView*/) {
  const ui::Size content = contentSize();
  // Smaller content is centred, larger starts at the edge: on a 320 wide page, content 200 wide
  // gives x = 60 and centre 160, content 500 wide gives 0 and 250.
  const double x = std::max(0.0, (bounds().size.width - content.width) / 2);
  const double y = std::max(0.0, (bounds().size.height - content.height) / 2);
  imageView_->setCenter({content.width / 2 + x, content.height / 2 + y});
}

void SVIMGPhotoView::handleDoubleTap(ui::Point point) {
  // hide checks this flag, so a double tap within the wait calls off the close.
  doubleTap_ = true;
  if (zoomScale() != maximumZoomScale()) {
    // So small a target asks for more zoom than is allowed, so the view stops at its maximum
    // around the tapped spot.
    zoomToRect({point.x, point.y, 1, 1}, true);
  } else {
    setZoomScale(minimumZoomScale(), true);
  }
}

void SVIMGPhotoView::handleSingleTap() {
  doubleTap_ = false;
  if (atype_ != 0 && atype_ != 3) return;
  std::weak_ptr<SVIMGPhotoView> weak = std::static_pointer_cast<SVIMGPhotoView>(shared_from_this());
  rt::performAfterDelay(weak, "hide", std::chrono::milliseconds(200), [weak] {
    if (auto alive = weak.lock()) alive->hide();
  });
}

void SVIMGPhotoView::handleLongPress() {
  if (atype_ != 3) return;
  if (auto delegate = delegate_.lock()) delegate->photoViewLongPress(*this);
}

void SVIMGPhotoView::hide() {
  if (doubleTap_) return;
  setContentOffset({0, 0});
  auto source = photo_ ? photo_->srcImageView() : nullptr;
  // Emptied so the picture is not seen twice while it shrinks onto the thumbnail; the completion
  // puts the placeholder back through photo, even if the page is gone by then.
  if (source) source->setImage(nullptr);
  auto self = std::static_pointer_cast<SVIMGPhotoView>(shared_from_this());
  auto view = imageView_;
  // Without a thumbnail nothing moves, yet the completion still reports the end to the delegate.
  const ui::Rect target = source ? source->convertRectToView(source->bounds(), nullptr) : ui::Rect{};
  auto photo = photo_;
  std::weak_ptr<SVIMGPhotoView> weak = self;
  ui::View::animateWithDuration(
      0.3,
      [view, target, source] {
        if (source) view->setFrame(target);
      },
      [weak, photo](bool) {
        if (photo)
          if (auto src = photo->srcImageView()) src->setImage(photo->placeholder());
        if (auto alive = weak.lock())
          if (auto delegate = alive->delegate_.lock()) delegate->photoViewDidEndZoom(*alive);
      });
  if (auto delegate = delegate_.lock()) delegate->photoViewSingleTap(*this);
}

/*
 * Fetches the picture at `url` over HTTP and swaps it in for the placeholder; request_ is held
 * from the start of a load until one of the two blocks clears it, and isLoading reads just that.
 */
#include "english/screens/readaloud/SVHHGImageView.h"

#include "platform/net/http/HttpRequest.h"
#include "platform/ui/graphics/Image.h"

void SVHHGImageView::initWithFrame(const ui::Rect& frame) {
  ui::ImageView::initWithFrame(frame);
  setUserInteractionEnabled(true);
  setImage(ui::Image::named(kPlaceholder));
}

SVHHGImageView::~SVHHGImageView() {
  if (request_) request_->clearDelegatesAndCancel();
}

void SVHHGImageView::requestWebImage() {
  if (url.empty()) return;
  request_ = net::HttpRequest::requestWithURL(url);
  request_->setTimeOutSeconds(20);
  // The blocks hold the view weakly, so a pending load does not keep it alive, and the destructor
  // can cancel it.
  std::weak_ptr<SVHHGImageView> weak = std::static_pointer_cast<SVHHGImageView>(shared_from_this());
  request_->setCompletionBlock([weak](net::HttpRequest& finished) {
    auto view = weak.lock();
    if (!view) return;
    view->request_.reset();
    if (finished.responseStatusCode() != 200 || finished.responseData().empty()) return;
    auto image = ui::Image::imageWithData(finished.responseData());
    if (image.ok()) view->setImage(image.value());
  });
  request_->setFailedBlock([weak](net::HttpRequest&) {
    if (auto view = weak.lock()) view->request_.reset();
  });
  request_->startAsynchronous();
}

/*
 * Shows a list of pages through three image views at a time. setCycleWithImageSArray stores the
 * pages and has resetScrollView lay out previous, current and next and scroll to the middle;
 * scrollViewDidScroll turns a move of a whole width into a new currentPage_ and lays out again.
 * setType has to come before the pages, because the type decides which kind of page is shown and
 * whether the timed advance or the drift starts. Timers, picture loads and the tap hold the
 * carousel weakly, so none of them keeps it alive.
 */
#include "common/widgets/SVCycleScrollView.h"

#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/Screen.h"

namespace {

// Names the pending advance both when it is scheduled and when it is cancelled. With two different
// strings, new pages would leave the old chain of advances running beside the new one.
constexpr const char* kAutocycleSelector = "startAutocycle";

}  // namespace

// A pending advance would only find its weak pointer expired; cancelling drops the request as
// well.
SVCycleScrollView::~SVCycleScrollView() { rt::cancelPreviousPerformRequests(this); }

void SVCycleScrollView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  const double w = frame.size.width;
  const double h = frame.size.height;
  backGroundScrollView_ = ui::View::make<ui::ScrollView>({{0, 0}, {w, h}});
  backGroundScrollView_->setShowsHorizontalScrollIndicator(false);
  backGroundScrollView_->setContentSize({3 * w, h});
  backGroundScrollView_->setPagingEnabled(true);
  // shared_from_this needs a shared_ptr that already owns the view, so this cannot move into a
  // constructor. The dynamic cast crosses from the view base to the delegate base beside it.
  backGroundScrollView_->setDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(shared_from_this()));
  backGroundScrollView_->setBackgroundColor(ui::Color::clear());
  // Touches stay off until setCycleWithImageSArray brings pages or setType chooses the rolling
  // background.
  backGroundScrollView_->setUserInteractionEnabled(false);
  addSubview(backGroundScrollView_);

  const double screenWidth = ui::Screen::mainScreen().bounds().size.width;
  titleLabel_ = ui::Label::create({{0, h - 25}, {screenWidth, 25}});
  titleLabel_->setBackgroundColor(ui::Color::black().withAlpha(0.5));
  titleLabel_->setTextColor(ui::Color::whiteColor());
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setHidden(true);
  addSubview(titleLabel_);

  pageControl_ = ui::PageControl::create(titleLabel_->frame());
  addSubview(pageControl_);

  // Weak because the carousel owns the scroll view, which is given the recognizer and its
  // callback; a strong pointer here could close a cycle and keep the carousel from being
  // destroyed.
  auto self = std::weak_ptr<SVCycleScrollView>(std::static_pointer_cast<SVCycleScrollView>(shared_from_this()));
  backGroundScrollView_->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      nullptr, [self](ui::GestureRecognizer&) {
        if (auto carousel = self.lock()) carousel->clickImageView();
      }));
  loader_ = httpLoader();
}

void SVCycleScrollView::setType(int type) {
  type_ = type;
  if (type != kTypeRollingBackground) return;
  pageControl_->setHidden(true);
  titleLabel_->setHidden(true);
  backGroundScrollView_->setUserInteractionEnabled(true);
  backGroundScrollView_->setScrollEnabled(false);
  backGroundScrollView_->setPagingEnabled(false);
  backGroundScrollView_->setBackgroundColor(ui::Color::clear());
}

void SVCycleScrollView::setCycleWithImageSArray(std::vector<Page> pages, std::vector<std::string> titles) {
  backGroundScrollView_->setUserInteractionEnabled(true);
  rt::cancelPreviousPerformRequests(this, kAutocycleSelector);
  if (type_ == kTypeRollingBackground && !pages.empty()) {
    // Null when the first page is a URL string; the image pointer itself is tested too. The scroll
    // view takes the image's own width: a 1000 wide image in a view 200 high gives a frame of 1000
    // by 200, content 3000 wide and a drift of 1000 points.
    const auto* first = std::get_if<std::shared_ptr<ui::Image>>(&pages.front());
    if (first && *first) {
      const double width = (*first)->size().width;
      const double height = bounds().size.height;
      backGroundScrollView_->setFrame({{0, 0}, {width, height}});
      backGroundScrollView_->setContentSize({3 * width, height});
    }
  }
  titlesArray_ = std::move(titles);
  totalImagesArray_ = std::move(pages);
  if (!titlesArray_.empty()) titleLabel_->setText(titlesArray_.front());
  pageControl_->setNumberOfPages(pageCount());
  resetScrollView();
  if (type_ == kTypeURLs || type_ == kTypeImages) {
    auto self = std::weak_ptr<SVCycleScrollView>(std::static_pointer_cast<SVCycleScrollView>(shared_from_this()));
    rt::performAfterDelay(self, kAutocycleSelector, rt::seconds(kAdvanceSeconds), [self] {
      if (auto carousel = self.lock()) carousel->startAutocycle();
    });
  } else if (type_ == kTypeRollingBackground) {
    startAutoRoll();
  }
}

// With 3 pages, 0 gives 3, 4 gives 1 and 2 stays 2. Only one step past either end is wrapped.
int SVCycleScrollView::wrapped(int page) const {
  if (page == 0) return pageCount();
  if (page == pageCount() + 1) return 1;
  return page;
}

std::vector<std::shared_ptr<ui::ImageView>> SVCycleScrollView::pageViews() const {
  std::vector<std::shared_ptr<ui::ImageView>> views;
  for (const auto& slot : slots_)
    if (auto view = slot.lock()) views.push_back(view);
  return views;
}

void SVCycleScrollView::resetScrollView() {
  if (totalImagesArray_.empty()) return;
  // Walks a copy of the list, since removing a view changes the scroll view's own list during the
  // loop.
  for (const auto& subview : std::vector<std::shared_ptr<ui::View>>(backGroundScrollView_->subviews()))
    subview->removeFromSuperview();
  // Turns the pages counted from 1 into array indices: with 3 pages and page 1 current this is {2,
  // 0, 1}, and with a single page {0, 0, 0}.
  currentImgesIndexArray_ = {wrapped(currentPage_ - 1) - 1, currentPage_ - 1, wrapped(currentPage_ + 1) - 1};
  const ui::Size size = backGroundScrollView_->bounds().size;
  slots_.assign(3, {});
  slotURLs_.assign(3, {});
  for (std::size_t slot = 0; slot < 3; ++slot) {
    auto view = ui::View::make<ui::ImageView>({{static_cast<double>(slot) * size.width, 0}, size});
    view->setUserInteractionEnabled(true);
    view->setContentMode(ui::ContentMode::ScaleAspectFill);
    backGroundScrollView_->addSubview(view);
    // Stored before showPage runs, because a finished load compares its view with this slot. The
    // slot is weak; the scroll view keeps the image view alive.
    slots_[slot] = view;
    const int index = currentImgesIndexArray_[slot];
    if (index >= 0 && index < pageCount()) showPage(view, slot, totalImagesArray_[static_cast<std::size_t>(index)]);
  }
  // Back to the middle page, which leaves a full width to scroll on either side. This offset lies
  // between the two limits in scrollViewDidScroll, so it does not count as another page turn.
  backGroundScrollView_->setContentOffset({size.width, 0});
}

void SVCycleScrollView::showPage(const std::shared_ptr<ui::ImageView>& view, std::size_t slot, const Page& page) {
  if (const auto* image = std::get_if<std::shared_ptr<ui::Image>>(&page)) {
    // An image page is drawn only for the two image types and a URL page only for kTypeURLs; where
    // page and type do not match, the view stays blank.
    if (type_ == kTypeImages || type_ == kTypeRollingBackground) view->setImage(*image);
    return;
  }
  const std::string& url = std::get<std::string>(page);
  if (type_ != kTypeURLs || !loader_) return;
  // Written before the loader is called, so that a loader which answers at once still passes the
  // address check in its callback.
  slotURLs_[slot] = url;
  auto self = std::weak_ptr<SVCycleScrollView>(std::static_pointer_cast<SVCycleScrollView>(shared_from_this()));
  loader_(url, [self, weakView = std::weak_ptr<ui::ImageView>(view), slot, url](std::shared_ptr<ui::Image> image) {
    auto carousel = self.lock();
    auto target = weakView.lock();
    // Shown only if the view still shows the address it was loaded for.
    if (!carousel || !target || !image || slot >= carousel->slots_.size()) return;
    if (carousel->slots_[slot].lock() != target || carousel->slotURLs_[slot] != url) return;
    target->setImage(image);
  });
}

SVCycleScrollView::ImageLoader SVCycleScrollView::httpLoader() {
  return [](const std::string& url, std::function<void(std::shared_ptr<ui::Image>)> done) {
    auto request = net::HttpRequest::requestWithURL(url);
    // Shared because the completion and the failure block both need the one callback, which has
    // been moved out of the parameter. Either block passes on a picture or nullptr.
    auto finish = std::make_shared<std::function<void(std::shared_ptr<ui::Image>)>>(std::move(done));
    request->setCompletionBlock([finish](net::HttpRequest& reply) {
      std::shared_ptr<ui::Image> image;
      if (reply.responseStatusCode() == 200) {
        auto decoded = ui::Image::imageWithData(reply.responseData());
        if (decoded.ok()) image = decoded.value();
      }
      (*finish)(image);
    });
    request->setFailedBlock([finish](net::HttpRequest&) { (*finish)(nullptr); });
    request->startAsynchronous();
  };
}

void SVCycleScrollView::clickImageView() {
  auto owner = delegate();
  // The range test also covers an empty carousel: currentPage_ starts at 1 while pageCount() is 0,
  // so no index is reported.
  if (owner && currentPage_ >= 1 && currentPage_ <= pageCount()) owner->clickadvertisementWithIndex(currentPage_ - 1);
}

void SVCycleScrollView::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // The background's own drift is no page turn.
  if (rolling_) return;
  const double x = scrollView.contentOffset().x;
  const double w = scrollView.bounds().size.width;
  // For a width of 320, an offset of 640 or more goes to the next page, 0 or less to the previous
  // one, and anything between changes nothing. Moving on from page 3 of 3 gives page 1.
  if (x >= 2 * w) {
    currentPage_ = wrapped(currentPage_ + 1);
  } else if (x <= 0) {
    currentPage_ = wrapped(currentPage_ - 1);
  } else {
    return;
  }
  if (currentPage_ < 1 || currentPage_ > pageCount()) return;
  pageControl_->setCurrentPage(currentPage_ - 1);
  // There may be fewer captions than pages; a page without one leaves the label's text as it was.
  if (!titlesArray_.empty() && static_cast<std::size_t>(currentPage_ - 1) < titlesArray_.size())
    titleLabel_->setText(titlesArray_[static_cast<std::size_t>(currentPage_ - 1)]);
  resetScrollView();
}

void SVCycleScrollView::startAutocycle() {
  // Returning here schedules nothing further, which ends the chain until setCycleWithImageSArray
  // starts a new one.
  if (titlesArray_.size() < 2 || totalImagesArray_.size() < 2) return;
  const double screenWidth = ui::Screen::mainScreen().bounds().size.width;
  backGroundScrollView_->scrollRectToVisible({{2 * screenWidth, 0}, {screenWidth, 100}}, true);
  auto self = std::weak_ptr<SVCycleScrollView>(std::static_pointer_cast<SVCycleScrollView>(shared_from_this()));
  // Each request fires once, so the advance has to book its own successor. The page itself is
  // turned by scrollViewDidScroll, not here.
  rt::performAfterDelay(self, kAutocycleSelector, rt::seconds(kAdvanceSeconds), [self] {
    if (auto carousel = self.lock()) carousel->startAutocycle();
  });
}

void SVCycleScrollView::startAutoRoll() {
  auto scroll = backGroundScrollView_;
  // The block sets offset 0, which scrollViewDidScroll would take for a turn to the previous page.
  // The flag is up only during the call below, so this relies on the block running inside it.
  // resetScrollView must have set the offset to one width beforehand, as the drift starts from
  // there. With a single page the three views hold the same image, so the jump back at each repeat
  // does not show.
  rolling_ = true;
  ui::View::animateWithDuration(kRollSeconds, 0, ui::ViewAnimationOptionRepeat | ui::ViewAnimationOptionCurveLinear,
                                [scroll] { scroll->setContentOffset({0, 0}); });
  rolling_ = false;
}

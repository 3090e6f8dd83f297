/*
 * Shows pictures as side-by-side pages in one paging scroll view. The caller sets pictures and
 * index before presenting, since the content width and the toolbar's total are taken from photos_
 * when the view loads. Scrolling then drives the rest: scrollViewDidScroll derives the index,
 * showPhotos recycles pages that left the visible range and adds those that entered it, and the
 * toolbar or title follows. Pages report back through the delegate methods, which take the browser
 * down in the overlay modes.
 */
#include "common/photo/SVIMGPhotoBrowser.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"

void SVIMGPhotoBrowser::loadView() {
  setView(ui::View::create(ui::Screen::mainScreen().bounds()));
  view()->setBackgroundColor(ui::Color::black());
}

void SVIMGPhotoBrowser::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  if (atype_ == 1) {
    setBarLeftTarget(std::static_pointer_cast<SVIMGPhotoBrowser>(shared_from_this()), &SVIMGPhotoBrowser::doBackClick);
    createScrollView();
  } else {
    createScrollView();
    createToolbar();
  }
  showPhotos();
}

// Both this and setCurrentPhotoIndex recompute firstShow, so they may be called in either order.
// The flag marks the picture that opens with the zoom out of its thumbnail.
void SVIMGPhotoBrowser::setPhotos(const std::vector<std::shared_ptr<SVIMGPhoto>>& photos) {
  photos_ = photos;
  for (std::size_t i = 0; i < photos_.size(); ++i) {
    photos_[i]->index = static_cast<int>(i);
    photos_[i]->firstShow = i == currentPhotoIndex_;
  }
}

void SVIMGPhotoBrowser::setCurrentPhotoIndex(unsigned index) {
  currentPhotoIndex_ = index;
  for (std::size_t i = 0; i < photos_.size(); ++i) photos_[i]->firstShow = i == index;
  // Before the view exists the index is just kept; createScrollView turns it into an offset.
  if (isViewLoaded() && photoScrollView_) {
    photoScrollView_->setContentOffset({photoScrollView_->frame().size.width * index, 0});
    showPhotos();
  }
}

void SVIMGPhotoBrowser::show(int mode) {
  if (mode != 0 && mode != 1 && mode != 3) return;
  // Must precede view(), which loads the view: viewDidLoad picks its layout by this value and new
  // pages copy it.
  atype_ = mode;
  auto window = ui::Window::keyWindow();
  if (!window) return;
  if (mode == 1) {
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
    if (!navigation) return;
    navigation->setNavigationBarHidden(false, false);
    navigation->pushViewController(std::static_pointer_cast<ui::ViewController>(shared_from_this()), true);
    return;
  }
  window->addSubview(view());
  // photoViewDidEndZoom undoes both steps, the subview and the child controller.
  if (auto root = window->rootViewController()) root->addChildViewController(std::static_pointer_cast<ui::ViewController>(shared_from_this()));
}

void SVIMGPhotoBrowser::showCon(const std::shared_ptr<ui::ViewController>& controller, int mode) {
  atype_ = mode;
  if (mode != 1 || !controller) return;
  auto navigation = controller->navigationController();
  if (!navigation) return;
  navigation->setNavigationBarHidden(false, false);
  navigation->pushViewController(std::static_pointer_cast<ui::ViewController>(shared_from_this()), true);
}

void SVIMGPhotoBrowser::doBackClick() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVIMGPhotoBrowser::createScrollView() {
  const ui::Rect bounds = view()->bounds();
  photoScrollView_ = ui::View::make<ui::ScrollView>(bounds);
  photoScrollView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
  photoScrollView_->setPagingEnabled(true);
  photoScrollView_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(
      std::static_pointer_cast<SVIMGPhotoBrowser>(shared_from_this())));
  photoScrollView_->setShowsHorizontalScrollIndicator(false);
  photoScrollView_->setShowsVerticalScrollIndicator(false);
  photoScrollView_->setBackgroundColor(ui::Color::clear());
  // Three pictures on a 320 wide view make 960; height 0 leaves nothing to scroll vertically. The
  // size is set before the offset, which for index 2 is 640.
  photoScrollView_->setContentSize({bounds.size.width * photos_.size(), 0});
  view()->addSubview(photoScrollView_);
  photoScrollView_->setContentOffset({bounds.size.width * currentPhotoIndex_, 0});
}

void SVIMGPhotoBrowser::createToolbar() {
  const ui::Rect bounds = view()->bounds();
  toolbar_ = ui::View::make<SVIMGPhotoToolbar>({0, bounds.size.height - 44, bounds.size.width, 44});
  toolbar_->setAutoresizingMask(ui::ViewAutoresizingFlexibleTopMargin);
  toolbar_->setPhotos(photos_);
  view()->addSubview(toolbar_);
  updateTollbarState();
}

std::vector<std::shared_ptr<SVIMGPhotoView>> SVIMGPhotoBrowser::visiblePhotoViews() const { return visible_; }

void SVIMGPhotoBrowser::showPhotos() {
  if (!photoScrollView_ || photos_.empty()) return;
  if (photos_.size() == 1) {
    if (photos_[0]->firstShow) showPhotoViewAtIndex(0);
    return;
  }
  const ui::Rect visible = photoScrollView_->bounds();
  const double width = visible.size.width;
  const int last = static_cast<int>(photos_.size()) - 1;
  // With width 320, an offset of 480 gives pages 1 and 2 (480/320 and 799/320, rounded down). At
  // exactly 320 the end is 639/320, so the minus one keeps page 2 out. The clamp covers offsets
  // beyond either end, such as -50, which would give -1.
  int first = std::clamp(static_cast<int>(std::floor(visible.origin.x / width)), 0, last);
  int end = std::clamp(static_cast<int>(std::floor((visible.origin.x + width - 1) / width)), 0, last);
  for (auto it = visible_.begin(); it != visible_.end();) {
    const long index = (*it)->tag() - kPageTagBase;
    if (index < first || index > end) {
      // Pages are pooled before new ones are asked for below, so a page that just left can serve
      // the one coming in.
      reusablePhotoViews_.push_back(*it);
      (*it)->removeFromSuperview();
      it = visible_.erase(it);
    } else {
      ++it;
    }
  }
  while (reusablePhotoViews_.size() > kPoolLimit) reusablePhotoViews_.pop_back();
  for (int index = first; index <= end; ++index)
    if (!isShowingPhotoViewAtIndex(index)) showPhotoViewAtIndex(index);
}

bool SVIMGPhotoBrowser::isShowingPhotoViewAtIndex(int index) const {
  return std::any_of(visible_.begin(), visible_.end(),
                     [&](const auto& page) { return page->tag() - kPageTagBase == index; });
}

std::shared_ptr<SVIMGPhotoView> SVIMGPhotoBrowser::dequeueReusablePhotoView() {
  if (reusablePhotoViews_.empty()) return nullptr;
  auto page = reusablePhotoViews_.back();
  reusablePhotoViews_.pop_back();
  // Clearing the picture also drops the page's download flag, so a late answer for the old picture
  // is ignored.
  page->setPhoto(nullptr);
  return page;
}

void SVIMGPhotoBrowser::showPhotoViewAtIndex(int index) {
  auto page = dequeueReusablePhotoView();
  const ui::Rect bounds = photoScrollView_->bounds();
  if (!page) {
    page = ui::View::make<SVIMGPhotoView>({0, 0, bounds.size.width, bounds.size.height});
    page->setAtype(atype_);
    page->setPhotoViewDelegate(std::static_pointer_cast<SVIMGPhotoViewDelegate>(
        std::static_pointer_cast<SVIMGPhotoBrowser>(shared_from_this())));
  }
  // Tag and frame come before setPhoto, which lays the picture out against the page's bounds. A
  // pooled page keeps its mode and delegate, so those are set at creation alone.
  page->setTag(kPageTagBase + index);
  page->setFrame({bounds.size.width * index, bounds.origin.y, bounds.size.width, bounds.size.height});
  page->setPhoto(photos_[index]);
  if (photos_[index]->thumbnailImage) page->imageView()->setImage(photos_[index]->thumbnailImage, false);
  visible_.push_back(page);
  photoScrollView_->addSubview(page);
}

void SVIMGPhotoBrowser::scrollViewDidScroll(ui::ScrollView& scrollView) {
  const double width = scrollView.frame().size.width;
  const double x = scrollView.contentOffset().x;
  // Rounds down, so the index goes up when the next page reaches the left edge: at width 320,
  // offset 639 is still 1 and 640 is 2. Bouncing before the first page gives 0.
  currentPhotoIndex_ = x <= 0 || width <= 0 ? 0 : static_cast<unsigned>(x / width);
  showPhotos();
  updateTollbarState();
}

void SVIMGPhotoBrowser::updateTollbarState() {
  if (toolbar_) toolbar_->setCurrentPhotoIndex(currentPhotoIndex_);
  if (atype_ == 1) setBarTitle(std::to_string(currentPhotoIndex_ + 1));
}

void SVIMGPhotoBrowser::photoViewImageFinishLoad(SVIMGPhotoView& /*view*/) {
  if (toolbar_) {
    toolbar_->setCurrentPhotoIndex(currentPhotoIndex_);
    view()->bringSubviewToFront(toolbar_);
  }
  if (atype_ == 1) setBarTitle("第" + std::to_string(currentPhotoIndex_ + 1) + "张");
}

void SVIMGPhotoBrowser::photoViewSingleTap(SVIMGPhotoView& /*view*/) {
  // The page's closing animation has already been started; a clear background lets the window's
  // content show through until photoViewDidEndZoom removes the view.
  view()->setBackgroundColor(ui::Color::clear());
  if (toolbar_) toolbar_->removeFromSuperview();
}

void SVIMGPhotoBrowser::photoViewDidEndZoom(SVIMGPhotoView& /*view*/) {
  view()->removeFromSuperview();
  removeFromParentViewController();
}

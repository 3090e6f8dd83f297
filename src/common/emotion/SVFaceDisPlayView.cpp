/*
 * Builds a paged emoticon grid and keeps three things on the same page: the scroll offset, the
 * page control and the grid's page number, which decides what a tap picks. A swipe sets the
 * control and the grid from the offset; a tap on the control sets the offset and the grid. The
 * grid's own taps come in through SVFaceViewDelegate and go out to this view's delegate, if it is
 * still alive.
 */
#include "common/emotion/SVFaceDisPlayView.h"

#include "platform/ui/views/Button.h"
#include "platform/ui/views/PageControl.h"
#include "platform/ui/views/Screen.h"

void SVFaceDisPlayView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  const double width = ui::Screen::mainScreen().bounds().size.width;
  setBackgroundColor(ui::Color::rgb255(201, 202, 206));
  setOpaque(true);
  const auto self = std::static_pointer_cast<SVFaceDisPlayView>(shared_from_this());

  // The size passed here does not last: SVFaceView's setFrame puts its own in place.
  faceView_ = ui::View::make<SVFaceView>({0, 0, width, 130});
  faceView_->setDelegate(std::static_pointer_cast<SVFaceViewDelegate>(self));

  scrollView_ = ui::View::make<ui::ScrollView>({0, 0, width, 185});
  // One screen width per page; the height is below the view's 185, so there is nothing to scroll
  // vertically.
  scrollView_->setContentSize({3 * width, 145});
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setPagingEnabled(true);
  scrollView_->setBounces(false);
  scrollView_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self));
  scrollView_->addSubview(faceView_);
  addSubview(scrollView_);

  pageControl_ = ui::PageControl::create({80, 195, 160, 20});
  pageControl_->setNumberOfPages(SVFaceView::numberOfPages());
  pageControl_->setCurrentPage(0);
  // A strong pointer here would make panel and page control keep each other alive.
  pageControl_->addTarget(this, [weak = std::weak_ptr<SVFaceDisPlayView>(self)](ui::Control&) {
    if (auto alive = weak.lock()) alive->pageChanged();
  }, ui::ControlEventValueChanged);
  addSubview(pageControl_);
}

void SVFaceDisPlayView::pageChanged() {
  const long page = pageControl_->currentPage();
  const double width = ui::Screen::mainScreen().bounds().size.width;
  scrollView_->setContentOffset({static_cast<double>(page) * width, 0}, true);
  // Recorded at once, without waiting for the animated scroll to end.
  faceView_->setPage(static_cast<int>(page));
}

void SVFaceDisPlayView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  const double offset = scrollView.contentOffset().x;
  const int page = offset < 0 ? 0 : static_cast<int>(offset / SVFaceView::kPageStride);
  pageControl_->setCurrentPage(page);
  faceView_->setPage(page);
}

void SVFaceDisPlayView::setSendbuttonTitle(const std::string& title) {
  // Needs initWithFrame to have run, as it makes faceView_.
  for (const auto& button : faceView_->sendButtonArr()) button->setTitle(title, ui::ControlStateNormal);
}

void SVFaceDisPlayView::intputFaceCode(const std::string& code) {
  if (auto delegate = delegate_.lock()) delegate->intputFaceCodeStr(code);
}

void SVFaceDisPlayView::clickTheDeleteButton() {
  if (auto delegate = delegate_.lock()) delegate->clickFaceDeleteButton();
}

void SVFaceDisPlayView::clickTheSendButton() {
  if (auto delegate = delegate_.lock()) delegate->clickFaceSendButton();
}

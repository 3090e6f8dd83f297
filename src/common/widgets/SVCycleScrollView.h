#pragma once

// SVCycleScrollView: an endlessly wrapping image carousel. Its paging scroll
// view is three pages wide and always shows the current page in the middle,
// the previous and the next one beside it; scrolling a page on moves
// currentPage (counted from 1, wrapping at both ends) and lays the three out
// again. Pages are URL strings (type 4, loaded in the background and shown
// only if the view still shows that address), images (type 8), or images of
// a rolling background (type 16: no dots, no caption, not scrollable, drifts
// towards the previous image). Types 4 and 8 advance by themselves every
// 5 seconds on rt::Clock when they have at least two pages and two captions;
// new pages, and the carousel going away, cancel the pending advance. A tap
// tells the delegate the 0-based index of the page in the middle.
//
// Made with ui::View::make<SVCycleScrollView>(frame); the delegate is held
// weakly. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/PageControl.h"

class SVCycleScrollViewDelegate {
 public:
  virtual ~SVCycleScrollViewDelegate() = default;
  virtual void clickadvertisementWithIndex(int index) = 0;
};

class SVCycleScrollView : public ui::View, public ui::ScrollViewDelegate {
 public:
  static constexpr int kTypeURLs = 4;
  static constexpr int kTypeImages = 8;
  static constexpr int kTypeRollingBackground = 16;
  static constexpr double kAdvanceSeconds = 5;
  static constexpr double kRollSeconds = 15;

  using Page = std::variant<std::string, std::shared_ptr<ui::Image>>;
  // Loads the picture at `url` and calls `done` on the main queue with it (or nullptr).
  using ImageLoader = std::function<void(const std::string& url, std::function<void(std::shared_ptr<ui::Image>)> done)>;

  ~SVCycleScrollView() override;
  std::string className() const override { return "SVCycleScrollView"; }
  void initWithFrame(const ui::Rect& frame) override;

  int type() const { return type_; }
  void setType(int type);
  void setCycleWithImageSArray(std::vector<Page> pages, std::vector<std::string> titles);
  std::shared_ptr<SVCycleScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SVCycleScrollViewDelegate>& delegate) { delegate_ = delegate; }
  // The loader of URL pages; the default is httpLoader().
  void setImageLoader(ImageLoader loader) { loader_ = std::move(loader); }
  // Fetches the picture over HTTP; nullptr for a failure, a status other
  // than 200 or bytes that are no picture.
  static ImageLoader httpLoader();

  int currentPage() const { return currentPage_; }
  const std::vector<int>& currentImgesIndexArray() const { return currentImgesIndexArray_; }
  const std::shared_ptr<ui::ScrollView>& backGroundScrollView() const { return backGroundScrollView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
  // The three page views: previous, current, next (empty without pages).
  std::vector<std::shared_ptr<ui::ImageView>> pageViews() const;

  void clickImageView();
  void resetScrollView();
  void startAutocycle();
  void startAutoRoll();
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

 private:
  int pageCount() const { return static_cast<int>(totalImagesArray_.size()); }
  // Wraps 0 to the last page and last + 1 to the first.
  int wrapped(int page) const;
  void showPage(const std::shared_ptr<ui::ImageView>& view, std::size_t slot, const Page& page);

  int type_ = 0;
  std::vector<Page> totalImagesArray_;
  std::vector<std::string> titlesArray_;
  int currentPage_ = 1;
  std::vector<int> currentImgesIndexArray_;
  std::shared_ptr<ui::ScrollView> backGroundScrollView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::PageControl> pageControl_;
  std::weak_ptr<SVCycleScrollViewDelegate> delegate_;
  ImageLoader loader_;
  // The address each of the three views shows, so a late picture can tell.
  std::vector<std::string> slotURLs_;
  std::vector<std::weak_ptr<ui::ImageView>> slots_;
  bool rolling_ = false;
};

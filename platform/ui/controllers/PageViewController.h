#pragma once

// PageViewController: shows one page (a child controller) at a time and
// moves to the page before or after it, which its data source makes on
// demand. Nothing is cached: every swipe asks the data source, so a
// setViewControllers call takes effect at once.
//
// setViewControllers makes the appearance calls of a transition while the
// page view controller is on screen and runs its completion with true when
// the transition ends (on the next main-queue turn when animated, at once
// otherwise). The swipe drivers act as a user's swipe: they ask the data
// source for the neighbouring page (false when there is none), tell the
// delegate willTransitionToViewControllers, show the page animated, and on
// the next main-queue turn end the transition and tell the delegate
// didFinishAnimating(finished, previous pages, completed).
//
// The page's view fills this controller's view. Created with
// make<T>(style, orientation, options) (initWithTransitionStyle); data source
// and delegate are held weakly; main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/controllers/ViewController.h"

namespace ui {

class PageViewController;

enum class PageViewControllerTransitionStyle { PageCurl = 0, Scroll = 1 };
enum class PageViewControllerNavigationOrientation { Horizontal = 0, Vertical = 1 };
enum class PageViewControllerNavigationDirection { Forward = 0, Reverse = 1 };
enum class PageViewControllerSpineLocation { None = 0, Min = 1, Mid = 2, Max = 3 };

class PageViewControllerDataSource {
 public:
  virtual ~PageViewControllerDataSource() = default;
  virtual std::shared_ptr<ViewController> viewControllerBeforeViewController(
      PageViewController& pageViewController, const std::shared_ptr<ViewController>& viewController) = 0;
  virtual std::shared_ptr<ViewController> viewControllerAfterViewController(
      PageViewController& pageViewController, const std::shared_ptr<ViewController>& viewController) = 0;
  // For a page indicator; 0 shows none.
  virtual int presentationCountForPageViewController(PageViewController& /*pageViewController*/) {
    return 0;
  }
  virtual int presentationIndexForPageViewController(PageViewController& /*pageViewController*/) {
    return 0;
  }
};

class PageViewControllerDelegate {
 public:
  using Controllers = std::vector<std::shared_ptr<ViewController>>;
  virtual ~PageViewControllerDelegate() = default;
  virtual void willTransitionToViewControllers(PageViewController& /*pageViewController*/,
                                               const Controllers& /*pendingViewControllers*/) {}
  virtual void didFinishAnimating(PageViewController& /*pageViewController*/, bool /*finished*/,
                                  const Controllers& /*previousViewControllers*/,
                                  bool /*transitionCompleted*/) {}
};

// Outside the class, so that its default member initializers are complete where
// the class's default arguments use them.
struct PageViewControllerOptions {
  double interPageSpacing = 0;
  PageViewControllerSpineLocation spineLocation = PageViewControllerSpineLocation::Min;
};

class PageViewController : public ViewController {
 public:
  using Controllers = std::vector<std::shared_ptr<ViewController>>;
  using Completion = std::function<void(bool finished)>;

  using Options = PageViewControllerOptions;

  using ViewController::make;
  template <typename T = PageViewController>
  static std::shared_ptr<T> make(PageViewControllerTransitionStyle style,
                                 PageViewControllerNavigationOrientation orientation,
                                 Options options = {}) {
    auto controller = std::make_shared<T>();
    controller->initWithTransitionStyle(style, orientation, options);
    return controller;
  }
  virtual void initWithTransitionStyle(PageViewControllerTransitionStyle style,
                                       PageViewControllerNavigationOrientation orientation,
                                       Options options);

  std::string className() const override { return "PageViewController"; }

  std::shared_ptr<PageViewControllerDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::shared_ptr<PageViewControllerDataSource>& dataSource) {
    dataSource_ = dataSource;
  }
  std::shared_ptr<PageViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<PageViewControllerDelegate>& delegate) { delegate_ = delegate; }

  PageViewControllerTransitionStyle transitionStyle() const { return transitionStyle_; }
  PageViewControllerNavigationOrientation navigationOrientation() const { return orientation_; }
  PageViewControllerSpineLocation spineLocation() const { return options_.spineLocation; }
  double interPageSpacing() const { return options_.interPageSpacing; }
  bool isDoubleSided() const { return doubleSided_; }
  void setDoubleSided(bool doubleSided) { doubleSided_ = doubleSided; }

  // The page shown (one, or none before the first setViewControllers).
  const Controllers& viewControllers() const { return pages_; }
  // Shows the first of `controllers`; an empty list is refused (logged).
  void setViewControllers(const Controllers& controllers, PageViewControllerNavigationDirection direction,
                          bool animated, Completion completion = {});
  PageViewControllerNavigationDirection lastDirection() const { return lastDirection_; }

  bool swipeForward();
  bool swipeBack();

 protected:
  void loadView() override;

 private:
  void show(const std::shared_ptr<ViewController>& page, PageViewControllerNavigationDirection direction,
            bool animated, std::function<void()> afterwards);
  bool swipe(PageViewControllerNavigationDirection direction);
  void layoutPages();

  PageViewControllerTransitionStyle transitionStyle_ = PageViewControllerTransitionStyle::PageCurl;
  PageViewControllerNavigationOrientation orientation_ = PageViewControllerNavigationOrientation::Horizontal;
  Options options_;
  bool doubleSided_ = false;
  std::weak_ptr<PageViewControllerDataSource> dataSource_;
  std::weak_ptr<PageViewControllerDelegate> delegate_;
  Controllers pages_;
  PageViewControllerNavigationDirection lastDirection_ = PageViewControllerNavigationDirection::Forward;
};

}  // namespace ui

/*
 * Keeps a stack of navigation items and shows the last one as views. Changes to the stack, to an
 * item or to the title attributes end in rebuild, which discards the previous item views, makes
 * new ones from the top item and lays them out before returning. layoutSubviews places the side
 * views first and gives the title what is left between them. The handlers set on items and on the
 * back button hold the bar weakly, so they do not keep it alive.
 */
#include "platform/ui/controllers/NavigationBar.h"

#include <algorithm>

#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/BarButtonItemViews.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace ui {

namespace {
// Added to the measured title width of the back button: a 40-point title gives a 60-point button.
constexpr double kBackChevronRoom = 20;
const char* const kDefaultBackTitle = "Back";
}  // namespace

void NavigationBar::initWithFrame(const Rect& frame) {
  // An empty frame becomes a bar as wide as the screen and kHeight tall.
  View::initWithFrame(frame.isEmpty() ? RectMake(0, 0, Screen::mainScreen().bounds().width(), kHeight)
                                      : frame);
  setAutoresizingMask(ViewAutoresizingFlexibleWidth);
  titleLabel_ = Label::create();
  titleLabel_->setBackgroundColor(Color::clear());
  titleLabel_->setTextAlignment(TextAlignment::Center);
  addSubview(titleLabel_);
  // Comes last because rebuild uses titleLabel_ without testing it.
  rebuild();
}

void NavigationBar::setTitleTextAttributes(const TitleTextAttributes& attributes) {
  titleTextAttributes_ = attributes;
  rebuild();
}

// --- Items -----------------------------------------------------------------------

void NavigationBar::setItems(const std::vector<std::shared_ptr<NavigationItem>>& items, bool) {
  // Items that leave the bar lose their handler, so later changes to them no longer rebuild it.
  // Items also present in the new list keep theirs until watchItems sets it again.
  for (const auto& old : items_)
    if (std::find(items.begin(), items.end(), old) == items.end()) old->setChangeHandler({});
  items_.clear();
  // Null entries are dropped here, so the rest of the class can use items_ without testing each
  // one.
  for (const auto& item : items)
    if (item) items_.push_back(item);
  watchItems();
  rebuild();
}

void NavigationBar::pushNavigationItem(const std::shared_ptr<NavigationItem>& item, bool) {
  if (!item) return;
  items_.push_back(item);
  watchItems();
  rebuild();
}

std::shared_ptr<NavigationItem> NavigationBar::popNavigationItemAnimated(bool) {
  if (items_.empty()) return nullptr;
  auto popped = items_.back();
  items_.pop_back();
  popped->setChangeHandler({});
  rebuild();
  return popped;
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const {
  return items_.empty() ? nullptr : items_.back();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
  // Needs two items: with A and B stacked it gives A, with A alone nothing.
  return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void NavigationBar::watchItems() {
  // Items belong to the controllers and may outlive the bar; locking the weak pointer turns a late
  // change into a no-op.
  std::weak_ptr<Object> weak = weak_from_this();
  for (const auto& item : items_)
    item->setChangeHandler([weak] {
      if (auto bar = std::static_pointer_cast<NavigationBar>(weak.lock())) bar->rebuild();
    });
}

// Tries the previous item's back item, then its own title, then the default. An empty title counts
// as unset, so a back item without text falls through to the next choice.
std::string NavigationBar::backButtonTitle() const {
  auto previous = backItem();
  if (!previous) return {};
  if (auto back = previous->backBarButtonItem(); back && !back->title().empty()) return back->title();
  if (!previous->title().empty()) return previous->title();
  return kDefaultBackTitle;
}

// Returns false when no back button shows. With no handler set, the bar pops its own item; with
// one, the handler must bring the items up to date.
bool NavigationBar::tapBackButton() {
  if (!backButton_) return false;
  // The handler may release the last outside reference to the bar, so this one holds it until the
  // return.
  auto guard = shared_from_this();
  if (auto handler = backHandler_) handler();
  else popNavigationItemAnimated(true);
  return true;
}

// --- Views ----------------------------------------------------------------------------

void NavigationBar::rebuild() {
  auto detach = [this](const std::shared_ptr<View>& view) {
    // An item's view may have been moved to another parent since the last rebuild; only views
    // still in this bar are removed.
    if (view && view->superview().get() == this) view->removeFromSuperview();
  };
  detach(titleView_);
  detach(backButton_);
  for (const auto& v : leftViews_) detach(v);
  for (const auto& v : rightViews_) detach(v);
  titleView_.reset();
  backButton_.reset();
  leftViews_.clear();
  rightViews_.clear();

  auto top = topItem();
  const Color defaultTitle = barStyle() == BarStyle::Default ? Color::black() : Color::whiteColor();
  titleLabel_->setFont(titleTextAttributes_.font.value_or(Font::boldSystemFont(17)));
  titleLabel_->setTextColor(titleTextAttributes_.textColor.value_or(defaultTitle));
  if (titleTextAttributes_.shadowColor) titleLabel_->setShadowColor(*titleTextAttributes_.shadowColor);
  if (titleTextAttributes_.shadowOffset) titleLabel_->setShadowOffset(*titleTextAttributes_.shadowOffset);
  titleLabel_->setText(top ? top->title() : std::string());
  titleView_ = top ? top->titleView() : nullptr;
  // The label keeps its text but hides, so title and title view never show together.
  titleLabel_->setHidden(titleView_ != nullptr);
  if (titleView_) addSubview(titleView_);

  if (top) {
    // Example: with two items stacked and a left item on the top one, the back button appears only
    // if leftItemsSupplementBackButton is set. With one item stacked it does not appear.
    const bool leftItems = !top->leftBarButtonItems().empty();
    if (items_.size() > 1 && !top->hidesBackButton() &&
        (!leftItems || top->leftItemsSupplementBackButton())) {
      backButton_ = Button::buttonWithType(ButtonType::Custom);
      const std::string title = backButtonTitle();
      backButton_->setTitle(title, ControlStateNormal);
      backButton_->titleLabel()->setFont(Font::systemFont(17));
      backButton_->setTitleColor(tintColor(), ControlStateNormal);
      // Only the size matters here; layoutSubviews sets the position.
      backButton_->setFrame(RectMake(0, 0,
                                     TextMetrics::sizeOfText(title, Font::systemFont(17)).width +
                                         kBackChevronRoom,
                                     BarButtonItemViews::kItemHeight));
      // The bar owns the button, so a strong capture in its action would form a cycle.
      std::weak_ptr<Object> weak = weak_from_this();
      backButton_->addTarget(this, [weak](Control&) {
        if (auto bar = std::static_pointer_cast<NavigationBar>(weak.lock())) bar->tapBackButton();
      }, ControlEventTouchUpInside);
      addSubview(backButton_);
    }
    // Items for which no view is made are skipped, so leftViews_ and rightViews_ can be shorter
    // than the item lists.
    for (const auto& item : top->leftBarButtonItems())
      if (auto v = BarButtonItemViews::viewForItem(item, tintColor())) {
        leftViews_.push_back(v);
        addSubview(v);
      }
    for (const auto& item : top->rightBarButtonItems())
      if (auto v = BarButtonItemViews::viewForItem(item, tintColor())) {
        rightViews_.push_back(v);
        addSubview(v);
      }
  }
  // Laying out now means the new views have their final frames when the caller returns.
  setNeedsLayout();
  layoutIfNeeded();
  setNeedsDisplay();
}

Size NavigationBar::sizeThatFits(Size) const { return {bounds().width(), kHeight}; }

void NavigationBar::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  // Centres by the view's own height: a 30-point view in a 44-point bar gets y = 7.
  auto centreY = [&b](const std::shared_ptr<View>& v) { return (b.height() - v->frame().height()) / 2; };
  auto place = [&](const std::shared_ptr<View>& v, double x) {
    const Size s = v->frame().size;
    v->setFrame(RectMake(x, centreY(v), s.width, s.height));
  };

  // left is the first free x after the views placed so far; each placed view moves it on by its
  // width plus the spacing.
  double left = kEdgeMargin;
  if (backButton_) {
    place(backButton_, kBackButtonMargin);
    left = backButton_->frame().maxX() + kItemSpacing;
  }
  for (const auto& v : leftViews_) {
    place(v, left);
    left = v->frame().maxX() + kItemSpacing;
  }
  double right = b.width() - kEdgeMargin;
  // Runs inwards from the right edge. In a 320-point bar, views 50 and 30 wide go to x = 254 and x
  // = 216, which leaves right at 208.
  for (const auto& v : rightViews_) {
    place(v, right - v->frame().width());
    right = v->frame().minX() - kItemSpacing;
  }

  // Zero when the side views meet or overlap; the title then gets no width.
  const double room = std::max(0.0, right - left);
  if (titleView_) {
    const Size s = titleView_->frame().size;
    const double width = std::min(s.width, room);
    const double x = std::clamp((b.width() - width) / 2, left, std::max(left, right - width));
    titleView_->setFrame(RectMake(x, (b.height() - s.height) / 2, width, s.height));
  }
  const double textWidth = std::min(titleLabel_->sizeThatFits({}).width, room);
  // Centred on the bar, then pushed aside only as far as the side views require. With left 64,
  // right 304 and a 320-point bar, a 100-point title sits at 110, while a 230-point one would
  // start at 45 and is moved to 64. The inner max keeps the upper bound from falling below the
  // lower one, which std::clamp requires.
  const double x = std::clamp((b.width() - textWidth) / 2, left, std::max(left, right - textWidth));
  titleLabel_->setFrame(RectMake(x, 0, textWidth, b.height()));
}

}  // namespace ui

/*
 * Runs a search mode by moving a list's search bar onto the key window, above a dimming view and a
 * result table, and putting it back afterwards. setUp wires the bar and builds the views, show
 * records where the bar sits and lifts it, and hidden restores the recorded frames and colours.
 * Bar events and table questions are passed to the owner, which is looked up on each call because
 * it is held weakly. isShow_ links the two directions: the end of the opening animation checks it
 * before placing anything on the window.
 */
#include "relations/screens/contacts/SVURSearchDisplayController.h"

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"

namespace {

// Top edge, in window coordinates, of the lifted bar and of the dimming; the result table starts
// one bar height lower.
constexpr double kOverlayTop = 20;
constexpr double kOverlayNavigationDuration = 0.35;
const ui::Color kOverlayGround = ui::Color::rgb255(248, 249, 249);

}  // namespace

std::shared_ptr<SVURSearchDisplayController> SVURSearchDisplayController::create(
    const std::shared_ptr<SVURSearchBar>& searchBar, const std::shared_ptr<ui::ViewController>& contents) {
  auto controller = std::make_shared<SVURSearchDisplayController>();
  // Separate from construction because setUp calls shared_from_this, which needs a shared_ptr that
  // already owns the object.
  controller->setUp(searchBar, contents);
  return controller;
}

void SVURSearchDisplayController::setUp(const std::shared_ptr<SVURSearchBar>& searchBar,
                                        const std::shared_ptr<ui::ViewController>& contents) {
  searchBar_ = searchBar;
  searchBar_->setDelegate(std::static_pointer_cast<SVURSearchBarDelegate>(shared_from_this()));
  searchContentsController_ = contents;
  // The colours are saved only here, before show replaces them, so hidden restores what the bar
  // had at set-up.
  oriBarTintColor_ = searchBar_->barTintColor();
  oriTintColor_ = searchBar_->tintColor();
  superView_ = searchBar_->superview();
  oriFrame_ = searchBar_->frame();
  if (auto parent = superView_.lock()) oriSuperFrame_ = parent->frame();

  const double height = ui::Screen::mainScreen().bounds().size.height;
  backGroundView_ = ui::View::make<ui::View>({0, kOverlayTop, 320, height - kOverlayTop});
  backGroundView_->setBackgroundColor(ui::Color::rgb255(10, 10, 10, 0.5));
  // The controller owns this view and so its recogniser; a weak pointer avoids a cycle.
  std::weak_ptr<SVURSearchDisplayController> weak = shared_from_this();
  backGroundView_->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      this, [weak](ui::GestureRecognizer&) {
        if (auto overlay = weak.lock()) overlay->tap();
      }));

  const double barHeight = oriFrame_.size.height;
  // Fills what is left under the lifted bar: with a bar 45 high on a screen 568 high, the table
  // starts at 65 and is 503 high.
  searchTableView_ = ui::TableView::create({0, barHeight + kOverlayTop, 320, height - kOverlayTop - barHeight});
  searchTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
  searchTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
  searchTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  searchTableView_->setBackgroundColor(kOverlayGround);
}

void SVURSearchDisplayController::show() {
  isShow_ = true;
  auto window = ui::Window::keyWindow();
  // The bar already sits on the window when editing begins again during a search. Going on would
  // record the window as its parent and the lifted frame as its original place.
  if (!window || searchBar_->superview() == window) return;
  // Comes before the reload below, so the owner can drop old results first.
  if (auto owner = delegate()) owner->starShow();
  auto parent = searchBar_->superview();
  superView_ = parent;
  // Taken again on every opening, since the list may have been laid out differently since setUp.
  oriFrame_ = searchBar_->frame();
  if (parent) oriSuperFrame_ = parent->frame();
  searchBar_->layer().setBorderColor(kOverlayGround);
  auto contents = searchContentsController_.lock();
  if (auto navigation = contents ? contents->navigationController() : nullptr)
    navigation->setNavigationBarHidden(true, true);
  searchTableView_->reloadData();

  ui::Rect target = oriSuperFrame_;
  // Moves the whole parent so that the bar lands at y 20. If the bar is at window y 108, the
  // parent goes up by 108 - 20 = 88.
  if (parent) target.origin.y -= parent->convertRectToView(oriFrame_, window).origin.y - kOverlayTop;
  std::weak_ptr<SVURSearchDisplayController> weak = shared_from_this();
  std::weak_ptr<ui::View> weakParent = parent;
  // While this runs the bar is still a child of the parent and travels with it; only the
  // completion moves it to the window.
  ui::View::animateWithDuration(
      kOverlayNavigationDuration,
      [weakParent, target] {
        if (auto view = weakParent.lock()) view->setFrame(target);
      },
      [weak](bool) {
        auto overlay = weak.lock();
        auto window = ui::Window::keyWindow();
        // If hidden ran during the animation, isShow_ is false by now, and placing the views would
        // leave an overlay over a closed search.
        if (!overlay || !window || !overlay->isShow_) return;
        overlay->searchBar_->setBarTintColor(kOverlayGround);
        overlay->searchBar_->setTintColor(ui::Color::rgb255(0, 183, 0));
        overlay->searchBar_->setShowsCancelButton(true);
        overlay->searchBar_->setFrame({0, kOverlayTop, 320, 45});
        // The order sets the stacking: dimming at the back, then the table, then the bar in front.
        window->addSubview(overlay->backGroundView_);
        window->addSubview(overlay->searchTableView_);
        overlay->searchTableView_->setHidden(overlay->searchBar_->text().empty());
        window->addSubview(overlay->searchBar_);
      });
}

// Undoes show in one pass. The bar's frame is in its parent's coordinates, so it goes back
// together with the move to that parent; the parent's own frame is restored last, with or without
// animation.
void SVURSearchDisplayController::hidden(bool animated) {
  // Cleared first so that an opening animation still under way places nothing when it ends.
  isShow_ = false;
  searchBar_->setFrame(oriFrame_);
  backGroundView_->removeFromSuperview();
  searchTableView_->removeFromSuperview();
  auto parent = superView_.lock();
  if (parent) parent->addSubview(searchBar_);
  searchBar_->setBarTintColor(oriBarTintColor_);
  searchBar_->setTintColor(oriTintColor_);
  searchBar_->layer().setBorderColor(ui::Color::white(1));
  auto contents = searchContentsController_.lock();
  if (auto navigation = contents ? contents->navigationController() : nullptr)
    navigation->setNavigationBarHidden(false, animated);
  // Setting the text from code does not reach the delegate, so the owner's results survive the
  // closing and a tapped row can still be looked up.
  searchBar_->setText("");
  searchBar_->setShowsCancelButton(false);
  searchBar_->textField()->resignFirstResponder();
  if (parent) {
    const ui::Rect frame = oriSuperFrame_;
    if (animated) {
      std::weak_ptr<ui::View> weakParent = parent;
      ui::View::animateWithDuration(kOverlayNavigationDuration, [weakParent, frame] {
        if (auto view = weakParent.lock()) view->setFrame(frame);
      });
    } else {
      parent->setFrame(frame);
    }
  }
  // Told last, when the bar, the navigation bar and the colours are already restored; an animated
  // parent may still be moving.
  if (auto owner = delegate()) owner->searchDidHidden();
}

void SVURSearchDisplayController::dispalyResult() { searchTableView_->reloadData(); }

void SVURSearchDisplayController::tap() { hidden(true); }

void SVURSearchDisplayController::searchBarTextDidBeginEditing(SVURSearchBar&) { show(); }

void SVURSearchDisplayController::searchBarTextDidChange(SVURSearchBar& bar, const std::string& text) {
  // The table is uncovered or hidden first, then the owner searches and asks for a reload through
  // dispalyResult.
  searchTableView_->setHidden(text.empty());
  if (auto owner = delegate()) owner->searchTextDidChange(text, bar);
}

void SVURSearchDisplayController::searchBarSearchButtonClicked(SVURSearchBar& bar) {
  if (auto owner = delegate()) owner->searchWithKeyWord(bar.text());
}

void SVURSearchDisplayController::searchBarCancelButtonClicked(SVURSearchBar&) { hidden(true); }

int SVURSearchDisplayController::numberOfSectionsInTableView(ui::TableView& tableView) {
  auto owner = delegate();
  // Without an owner the table has no sections and so asks for no rows.
  return owner ? owner->numberOfSectionsInSearchTableView(tableView) : 0;
}

int SVURSearchDisplayController::numberOfRowsInSection(ui::TableView& tableView, int section) {
  auto owner = delegate();
  return owner ? owner->searchTableViewNumberOfRowsInSection(tableView, section) : 0;
}

std::shared_ptr<ui::TableViewCell> SVURSearchDisplayController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto owner = delegate();
  auto cell = owner ? owner->searchTableViewCellForRowAtIndexPath(tableView, indexPath) : nullptr;
  // The table needs a row for every row it counted.
  return cell ? cell : ui::TableViewCell::create(ui::TableViewCellStyle::Default, "");
}

std::optional<double> SVURSearchDisplayController::heightForHeaderInSection(ui::TableView& tableView, int section) {
  auto owner = delegate();
  // Without an owner, 20 is the same height the delegate's default method gives.
  return owner ? owner->searchTableViewHeightForHeaderInSection(tableView, section) : 20;
}

std::shared_ptr<ui::View> SVURSearchDisplayController::viewForHeaderInSection(ui::TableView& tableView,
                                                                              int section) {
  auto owner = delegate();
  return owner ? owner->searchTableViewViewForHeaderInSection(tableView, section) : nullptr;
}

std::optional<double> SVURSearchDisplayController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
  auto owner = delegate();
  // The same fallback as the delegate's default row height.
  return owner ? owner->searchTableViewHeightForRowAtIndexPath(tableView, indexPath) : 40;
}

void SVURSearchDisplayController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                          const ui::IndexPath& indexPath) {
  // The owner holds this object, and the calls below run its code; the extra reference keeps the
  // object alive until the method returns.
  auto keep = shared_from_this();
  // Closes without animation and before the owner hears of the row, so the bar is back in its list
  // before the owner opens another screen.
  hidden(false);
  if (auto owner = delegate()) owner->searchTableViewDidSelectRowAtIndexPath(tableView, indexPath);
}

void SVURSearchDisplayController::scrollViewWillBeginDragging(ui::ScrollView&) {
  searchBar_->textField()->resignFirstResponder();
  // Dragging drops the keyboard but not the search; this call keeps cancel visible and enabled.
  searchBar_->setShowsCancelButton(true);
}

/*
 * Makes the table its own delegate, so that a scroll event reaches the refresh header and footer
 * before it goes on to the screen's delegate. A pull comes back through refreshDidTrigger, which
 * sets the loading state and tells svDelegate; the screen answers with didEndRefresh, which stores
 * the date and shows the success tip or the failure strip. The flag reloading_ ties these steps
 * together. The header is built with the frame, the footer when the content size changes or
 * showLoading asks for it. Other delegate calls go straight to the outer delegate, with a fallback
 * where a value is needed.
 */
#include "common/views/SVFZEGOTableView.h"

#include "common/helpers/SVFDUtil.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {

// The header lies above the content, ending at y 0.
constexpr double kEgoHeaderHeight = 400;

}  // namespace

// The table must already be owned by a shared_ptr here, because createHeaderView uses
// shared_from_this() to register the table as a delegate.
void SVFZEGOTableView::initWithFrame(const ui::Rect& frame, ui::TableViewStyle style) {
  ui::TableView::initWithFrame(frame, style);
  setContentInset({0, 0, 0, 0});
  createHeaderView();
}

// Builds either pull view with the same 44-point trigger and inset. Only the footer gets its own
// texts, and they are set before the Normal state is applied; the header keeps the texts it was
// created with.
std::shared_ptr<ui::PullRefreshView> SVFZEGOTableView::makeRefreshView(bool header, const ui::Rect& frame) {
  auto view = header ? ui::PullRefreshView::createHeader(frame) : ui::PullRefreshView::createFooter(frame);
  view->setTriggerDistance(kPullDistance);
  view->setLoadingInset(kPullDistance);
  if (!header) {
    view->setTextForState(ui::PullRefreshState::Normal, "上拉加载更多...");
    view->setTextForState(ui::PullRefreshState::Loading, "正在加载中...");
    view->setTextForState(ui::PullRefreshState::NoMore, "没有更多了(^_-)");
    view->setState(ui::PullRefreshState::Normal);
  }
  // shared_from_this() gives a pointer to a base class, so a dynamic cast is needed to reach the
  // separate PullRefreshViewDelegate base.
  view->setDelegate(std::dynamic_pointer_cast<ui::PullRefreshViewDelegate>(shared_from_this()));
  return view;
}

void SVFZEGOTableView::createHeaderView() {
  if (!refreshHeaderView_) {
    const double width = bounds().size.width;
    // The frame runs from y -400 to 0, so the header's lower edge touches the first row and the
    // header stays out of sight until the list is pulled down.
    refreshHeaderView_ = makeRefreshView(true, {{0, -kEgoHeaderHeight}, {width, kEgoHeaderHeight}});
    addSubview(refreshHeaderView_);
    refreshHeaderView_->refreshLastUpdatedDate();
  }
  createFieldNoteView();
  // The table hears its own scroll events first.
  ui::TableView::setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
}

// Builds the failure strip hidden. It starts as a subview of the table; didEndRefresh moves it to
// the table's parent the first time it has to be shown there.
void SVFZEGOTableView::createFieldNoteView() {
  fieldNoteView_ = ui::View::create({{0, 0}, {frame().size.width, kFieldNoteHeight}});
  fieldNoteView_->setBackgroundColor(SVFDUtil::getColor(253, 202, 212, 0.9));
  auto mark = ui::ImageView::create(ui::Image::named("SVFZgantanhao"));
  // 10 points above and below the 16-point icon fill the 36-point strip, which centres the icon
  // vertically.
  mark->setFrame({{95, 10}, {16, 16}});
  fieldNoteView_->addSubview(mark);
  auto label = ui::Label::create(fieldNoteView_->bounds());
  label->setFont(ui::Font::systemFont(14));
  label->setBackgroundColor(ui::Color::clear());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setTextColor(SVFDUtil::getColor(242, 67, 43, 1));
  label->setText(kFieldNoteText);
  fieldNoteView_->addSubview(label);
  fieldNoteView_->setHidden(true);
  addSubview(fieldNoteView_);
}

void SVFZEGOTableView::setDelegate(const std::shared_ptr<ui::TableViewDelegate>& delegate) {
  // Without this check, passing the table itself would make each forwarded call come back to the
  // same method without end.
  const bool itself = delegate && dynamic_cast<SVFZEGOTableView*>(delegate.get()) == this;
  svScrollDelegate_ = itself ? std::weak_ptr<ui::TableViewDelegate>() : delegate;
  // The qualified call reaches the platform's setter; an unqualified one would call this override
  // again.
  ui::TableView::setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
}

// Puts the table in the same loading state as a pull does, but does not call svDelegate, so the
// caller starts the request itself and ends it with didEndRefresh.
void SVFZEGOTableView::showLoading() {
  setFooterView();
  setState(2);
  // An offset of -44 brings the header's lowest 44 points, y -44 to 0, into view.
  setContentOffset({0, -kPullDistance});
}

// The number is cast straight to the platform's enum, so it must be one of its values. Header and
// footer both receive it. A value other than 2 also clears reloading_, after which didEndRefresh
// no longer treats the table as loading.
void SVFZEGOTableView::setState(int state) {
  reloading_ = state == 2;
  if (reloading_ && fieldNoteView_) fieldNoteView_->setHidden(true);
  const auto value = static_cast<ui::PullRefreshState>(state);
  if (refreshHeaderView_) refreshHeaderView_->setState(value);
  if (refreshFooterView_) refreshFooterView_->setState(value);
}

// Ends the load begun by refreshDidTrigger, showLoading or setState(2). When reloading_ is already
// false, just the last line has an effect: no date is stored and neither tip nor strip appears.
void SVFZEGOTableView::didEndRefresh(bool success) {
  if (reloading_) {
    // Stored as seconds since 1970, the form lastUpdated reads back. The direction is not kept, so
    // a successful load of an older page updates the date too.
    if (success) rt::UserDefaults::standard().setDouble(dateKey(), rt::Date::now().timeIntervalSince1970());
    fieldNoteView_->setHidden(success);
    if (!success) {
      // Over the list's top edge, outside the scrolling content.
      if (auto parent = superview()) {
        fieldNoteView_->removeFromSuperview();
        // The table's frame is given in its parent's coordinates, so its origin places the strip
        // exactly on the table's top edge once the parent holds it. With no parent the strip stays
        // inside the table.
        fieldNoteView_->setFrame({frame().origin, {frame().size.width, kFieldNoteHeight}});
        parent->addSubview(fieldNoteView_);
        parent->bringSubviewToFront(fieldNoteView_);
      }
    }
    // Cleared before the pull views are told, since refreshIsLoading answers them from this flag.
    reloading_ = false;
    // Keeps the table alive through the calls below, even if one of them leads its last owner to
    // let go.
    auto guard = shared_from_this();
    if (refreshHeaderView_) {
      refreshHeaderView_->refreshScrollViewDataSourceDidFinishedLoading(*this);
      if (success) {
        // The tip is made at the first success and then reused, hidden and shown again.
        if (!successTip_) {
          const double width = refreshHeaderView_->bounds().size.width;
          // The tip fills the header's lowest band: 400 - 44 = 356, so it runs from y 356 to 400,
          // just above the first row.
          successTip_ = ui::View::create({{0, kEgoHeaderHeight - kPullDistance}, {width, kPullDistance}});
          successTip_->setBackgroundColor(refreshHeaderView_->backgroundColor());
          auto icon = ui::ImageView::create(ui::Image::named("SVFZRefreshOK"));
          // With a width of 320 the icon spans x 110 to 126 and the text starts at 130. Vertically
          // 14 + 16 + 14 makes up the 44 points.
          icon->setFrame({{width / 2 - 50, 14}, {16, 16}});
          successTip_->addSubview(icon);
          auto text = ui::Label::create({{width / 2 - 30, 0}, {100, kPullDistance}});
          text->setFont(ui::Font::systemFont(14));
          text->setBackgroundColor(ui::Color::clear());
          text->setText(kRefreshSucceededText);
          successTip_->addSubview(text);
          refreshHeaderView_->addSubview(successTip_);
        }
        successTip_->setHidden(false);
      }
    }
    if (refreshFooterView_) {
      refreshFooterView_->refreshScrollViewDataSourceDidFinishedLoading(*this);
      // Brings back the pull-up text after a success or a failure, and so also ends a NoMore state
      // from an earlier page.
      refreshFooterView_->setState(ui::PullRefreshState::Normal);
    }
  }
  // Comes last so that it overrides the strip a failure has just shown.
  if (hideFieldNoteView) fieldNoteView_->setHidden(true);
}

// Call it after didEndRefresh: it clears reloading_, so in the reverse order didEndRefresh would
// skip the date, the tip and the end of the pull views' loading.
void SVFZEGOTableView::noMoreFooterView() {
  if (refreshFooterView_) refreshFooterView_->setState(ui::PullRefreshState::NoMore);
  if (refreshHeaderView_) refreshHeaderView_->setState(ui::PullRefreshState::Normal);
  reloading_ = false;
}

// Does nothing when isNotFooter is set. Otherwise a footer still in a view is moved, keeping its
// state, and a missing or detached one is replaced by a new one in the Normal state.
void SVFZEGOTableView::setFooterView() {
  if (isNotFooter) return;
  // Short content must not pull the footer into view: with content 100 high in a frame of 500 it
  // goes to y 500, with content 900 high to y 900.
  const double y = std::max(contentSize().height, frame().size.height);
  const ui::Rect place{{0, y}, {frame().size.width, bounds().size.height}};
  if (refreshFooterView_ && refreshFooterView_->superview()) {
    refreshFooterView_->setFrame(place);
    return;
  }
  refreshFooterView_ = makeRefreshView(false, place);
  addSubview(refreshFooterView_);
}

void SVFZEGOTableView::setContentSize(ui::Size size) {
  // Compared before the base call, which replaces the old size.
  const bool changed = !(size == contentSize());
  ui::TableView::setContentSize(size);
  // A size set before the header exists, such as during the base class's setup, places no footer.
  if (changed && refreshHeaderView_) setFooterView();
}

// From another thread this returns before the reload has happened. The queued call holds the table
// weakly and so does not prolong its life.
void SVFZEGOTableView::reloadData() {
  if (!rt::isMainThread()) {
    std::weak_ptr<SVFZEGOTableView> weak = std::static_pointer_cast<SVFZEGOTableView>(shared_from_this());
    rt::mainQueue()->async(rt::weakCallback(weak, [](SVFZEGOTableView& table) { table.reloadData(); }));
    return;
  }
  ui::TableView::reloadData();
}

void SVFZEGOTableView::reloadRowsAtIndexPaths(const std::vector<ui::IndexPath>& paths,
                                              ui::TableViewRowAnimation animation) {
  if (!rt::isMainThread()) {
    std::weak_ptr<SVFZEGOTableView> weak = std::static_pointer_cast<SVFZEGOTableView>(shared_from_this());
    // The paths are captured by value because the caller's vector may be gone when the queued call
    // runs.
    rt::mainQueue()->async(rt::weakCallback(weak, [paths, animation](SVFZEGOTableView& table) {
      table.reloadRowsAtIndexPaths(paths, animation);
    }));
    return;
  }
  ui::TableView::reloadRowsAtIndexPaths(paths, animation);
}

rt::Date SVFZEGOTableView::lastUpdated() const {
  const rt::Json stored = rt::UserDefaults::standard().objectForKey(dateKey());
  // A missing entry and one that is not a number are treated alike.
  if (!stored.is_number()) return rt::Date::now();
  return rt::Date(stored.get<double>());
}

void SVFZEGOTableView::refreshDidTrigger(ui::PullRefreshView& /*view*/, ui::PullRefreshDirection direction) {
  // The owner's callback may release the table, so a strong reference is held until it returns.
  auto guard = shared_from_this();
  reloading_ = true;
  // Set before the owner is told, so that an owner which calls didEndRefresh at once still finds
  // the table loading. Header and footer both show the loading state, whichever was pulled.
  setState(2);
  if (auto owner = svDelegate()) owner->svEgoRefreshTableDidTriggerRefresh(*this, static_cast<int>(direction));
}

bool SVFZEGOTableView::refreshIsLoading(ui::PullRefreshView& /*view*/) { return reloading_; }

// Never empty, because lastUpdated falls back to the current time.
std::optional<rt::Date> SVFZEGOTableView::refreshLastUpdated(ui::PullRefreshView& /*view*/) { return lastUpdated(); }

void SVFZEGOTableView::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // Only a finger's drag hides the tip; scrolling done by code, such as the list settling back,
  // leaves it visible.
  if (successTip_ && isDragging()) successTip_->setHidden(true);
  if (refreshHeaderView_) refreshHeaderView_->refreshScrollViewDidScroll(scrollView);
  if (refreshFooterView_) refreshFooterView_->refreshScrollViewDidScroll(scrollView);
  if (auto delegate = outer()) delegate->scrollViewDidScroll(scrollView);
}

void SVFZEGOTableView::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
  if (refreshHeaderView_) refreshHeaderView_->refreshScrollViewDidEndDragging(scrollView);
  if (refreshFooterView_) refreshFooterView_->refreshScrollViewDidEndDragging(scrollView);
  if (auto delegate = outer()) delegate->scrollViewDidEndDragging(scrollView, willDecelerate);
}

// The pull views receive the end of an animated scroll as the end of a drag, so a scroll made in
// code is handled like one released by a finger. The outer delegate still gets the original event.
void SVFZEGOTableView::scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) {
  if (refreshHeaderView_) refreshHeaderView_->refreshScrollViewDidEndDragging(scrollView);
  if (refreshFooterView_) refreshFooterView_->refreshScrollViewDidEndDragging(scrollView);
  if (auto delegate = outer()) delegate->scrollViewDidEndScrollingAnimation(scrollView);
}

// --- Forwarded calls: the outer delegate's answer, or the platform default ------------------

void SVFZEGOTableView::scrollViewDidZoom(ui::ScrollView& s) {
  // outer() locks the weak pointer, so the delegate stays alive for the length of the call; the
  // forwards below rely on the same.
  if (auto d = outer()) d->scrollViewDidZoom(s);
}
void SVFZEGOTableView::scrollViewWillBeginDragging(ui::ScrollView& s) {
  if (auto d = outer()) d->scrollViewWillBeginDragging(s);
}
// The target is passed on by reference, so a change made by the outer delegate reaches the caller.
void SVFZEGOTableView::scrollViewWillEndDragging(ui::ScrollView& s, ui::Point velocity, ui::Point& target) {
  if (auto d = outer()) d->scrollViewWillEndDragging(s, velocity, target);
}
void SVFZEGOTableView::scrollViewWillBeginDecelerating(ui::ScrollView& s) {
  if (auto d = outer()) d->scrollViewWillBeginDecelerating(s);
}
void SVFZEGOTableView::scrollViewDidEndDecelerating(ui::ScrollView& s) {
  if (auto d = outer()) d->scrollViewDidEndDecelerating(s);
}
bool SVFZEGOTableView::scrollViewShouldScrollToTop(ui::ScrollView& s) {
  auto d = outer();
  // The qualified name picks the platform's default; the plain name would call this override
  // again.
  return d ? d->scrollViewShouldScrollToTop(s) : ui::TableViewDelegate::scrollViewShouldScrollToTop(s);
}
void SVFZEGOTableView::scrollViewDidScrollToTop(ui::ScrollView& s) {
  if (auto d = outer()) d->scrollViewDidScrollToTop(s);
}
std::optional<double> SVFZEGOTableView::heightForRowAtIndexPath(ui::TableView& t, const ui::IndexPath& p) {
  auto d = outer();
  // An empty result stands for no answer, both when there is no outer delegate and when that
  // delegate gives none.
  return d ? d->heightForRowAtIndexPath(t, p) : std::nullopt;
}
std::optional<double> SVFZEGOTableView::heightForHeaderInSection(ui::TableView& t, int section) {
  auto d = outer();
  return d ? d->heightForHeaderInSection(t, section) : std::nullopt;
}
std::optional<double> SVFZEGOTableView::heightForFooterInSection(ui::TableView& t, int section) {
  auto d = outer();
  return d ? d->heightForFooterInSection(t, section) : std::nullopt;
}
std::shared_ptr<ui::View> SVFZEGOTableView::viewForHeaderInSection(ui::TableView& t, int section) {
  auto d = outer();
  return d ? d->viewForHeaderInSection(t, section) : nullptr;
}
std::shared_ptr<ui::View> SVFZEGOTableView::viewForFooterInSection(ui::TableView& t, int section) {
  auto d = outer();
  return d ? d->viewForFooterInSection(t, section) : nullptr;
}
int SVFZEGOTableView::indentationLevelForRowAtIndexPath(ui::TableView& t, const ui::IndexPath& p) {
  auto d = outer();
  return d ? d->indentationLevelForRowAtIndexPath(t, p) : 0;
}
void SVFZEGOTableView::willDisplayCell(ui::TableView& t, const std::shared_ptr<ui::TableViewCell>& cell,
                                       const ui::IndexPath& p) {
  if (auto d = outer()) d->willDisplayCell(t, cell, p);
}
void SVFZEGOTableView::didEndDisplayingCell(ui::TableView& t, const std::shared_ptr<ui::TableViewCell>& cell,
                                            const ui::IndexPath& p) {
  if (auto d = outer()) d->didEndDisplayingCell(t, cell, p);
}
void SVFZEGOTableView::willDisplayHeaderView(ui::TableView& t, const std::shared_ptr<ui::View>& v, int section) {
  if (auto d = outer()) d->willDisplayHeaderView(t, v, section);
}
void SVFZEGOTableView::willDisplayFooterView(ui::TableView& t, const std::shared_ptr<ui::View>& v, int section) {
  if (auto d = outer()) d->willDisplayFooterView(t, v, section);
}
bool SVFZEGOTableView::shouldHighlightRowAtIndexPath(ui::TableView& t, const ui::IndexPath& p) {
  auto d = outer();
  return d ? d->shouldHighlightRowAtIndexPath(t, p) : true;
}
void SVFZEGOTableView::didHighlightRowAtIndexPath(ui::TableView& t, const ui::IndexPath& p) {
  if (auto d = outer()) d->didHighlightRowAtIndexPath(t, p);
}
void SVFZEGOTableView::didUnhighlightRowAtIndexPath(ui::TableView& t, const ui::IndexPath& p) {
  if (auto d = outer()) d->didUnhighlightRowAtIndexPath(t, p);
}
std::optional<ui::IndexPath> SVFZEGOTableView::willSelectRowAtIndexPath(ui::TableView& t, const ui::IndexPath& p) {
  auto d = outer();
  // Returning the path itself lets the selection go ahead as asked. An outer delegate can return
  // another path, or an empty result, and it is passed on unchanged.
  return d ? d->willSelectRowAtIndexPath(t, p) : std::optional<ui::IndexPath>(p);
}
std::optional<ui::IndexPath> SVFZEGOTableView::willDeselectRowAtIndexPath(ui::TableView& t,
                                                                          const ui::IndexPath& p) {
  auto d = outer();
  return d ? d->willDeselectRowAtIndexPath(t, p) : std::optional<ui::IndexPath>(p);
}
void SVFZEGOTableView::didSelectRowAtIndexPath(ui::TableView& t, const ui::IndexPath& p) {
  if (auto d = outer()) d->didSelectRowAtIndexPath(t, p);
}
void SVFZEGOTableView::didDeselectRowAtIndexPath(ui::TableView& t, const ui::IndexPath& p) {
  if (auto d = outer()) d->didDeselectRowAtIndexPath(t, p);
}
void SVFZEGOTableView::accessoryButtonTappedForRowWithIndexPath(ui::TableView& t, const ui::IndexPath& p) {
  if (auto d = outer()) d->accessoryButtonTappedForRowWithIndexPath(t, p);
}
ui::TableViewCellEditingStyle SVFZEGOTableView::editingStyleForRowAtIndexPath(ui::TableView& t,
                                                                              const ui::IndexPath& p) {
  auto d = outer();
  // With no outer delegate, rows get the Delete style.
  return d ? d->editingStyleForRowAtIndexPath(t, p) : ui::TableViewCellEditingStyle::Delete;
}
std::string SVFZEGOTableView::titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView& t,
                                                                                const ui::IndexPath& p) {
  auto d = outer();
  return d ? d->titleForDeleteConfirmationButtonForRowAtIndexPath(t, p)
           : ui::TableViewDelegate::titleForDeleteConfirmationButtonForRowAtIndexPath(t, p);
}
bool SVFZEGOTableView::shouldIndentWhileEditingRowAtIndexPath(ui::TableView& t, const ui::IndexPath& p) {
  auto d = outer();
  // Rows are indented while editing unless an outer delegate says otherwise.
  return d ? d->shouldIndentWhileEditingRowAtIndexPath(t, p) : true;
}
void SVFZEGOTableView::willBeginEditingRowAtIndexPath(ui::TableView& t, const ui::IndexPath& p) {
  if (auto d = outer()) d->willBeginEditingRowAtIndexPath(t, p);
}
void SVFZEGOTableView::didEndEditingRowAtIndexPath(ui::TableView& t, const ui::IndexPath& p) {
  if (auto d = outer()) d->didEndEditingRowAtIndexPath(t, p);
}

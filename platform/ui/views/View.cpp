/*
 * Implements the view tree: geometry, hierarchy changes, layout, hit testing, coordinate
 * conversion and drawing. Position and size live in one untransformed rectangle, from which frame,
 * bounds and centre are computed, so hit testing and rendering share one source. A size change
 * flows through resizeSubviewsWithOldSize to the subviews and marks the view for layout, which
 * runs later on the main queue or just before drawing. Adding and removing go through
 * attachSubview and detachSubview, which keep the parent's list and the child's weak superview
 * link in step. Animation calls are passed on to a shared recorder.
 */
#include "platform/ui/views/View.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/ui/views/Window.h"

namespace ui {

View::View() = default;
View::~View() = default;

std::shared_ptr<View> View::create(const Rect& frame) { return make<View>(frame); }

void View::initWithFrame(const Rect& frame) {
  rt::mainQueue()->assertCurrent("View::initWithFrame");
  // setFrame is virtual and the object is fully constructed by now, so a subclass override that
  // fixes the size already applies during creation.
  setFrame(frame);
}

// --- Geometry -----------------------------------------------------------------

Rect View::frame() const {
  if (transform_.isIdentity()) return untransformedFrame_;
  Size size = untransformedFrame_.size;
  // The box is built around (0, 0) so that the transform turns and scales about the centre. A view
  // at the origin, 100 x 50, turned by 90 degrees gives (-25, -50, 50, 100) here and (25, -25, 50,
  // 100) once moved to its centre (50, 25).
  Rect local = RectMake(-size.width / 2, -size.height / 2, size.width, size.height);
  Rect box = transform_.apply(local);
  Point c = center();
  return box.offsetBy(c.x, c.y);
}

void View::setFrame(const Rect& frame) {
  // A null rect becomes an empty one at the origin, and negative sizes are normalised, so the
  // stored size is not negative.
  Rect f = frame.isNull() ? Rect{} : frame.standardized();
  Size oldSize = untransformedFrame_.size;
  if (transform_.isIdentity()) {
    untransformedFrame_ = f;
  } else {
    // With a transform the frame is only a bounding box: keep the centre it
    // names and take its size as the bounds size.
    untransformedFrame_ = RectMake(f.midX() - f.size.width / 2, f.midY() - f.size.height / 2,
                                   f.size.width, f.size.height);
  }
  // Only a new size reaches the subviews and schedules layout; a pure move does neither.
  if (oldSize != f.size) resizeSubviewsWithOldSize(oldSize);
}

Rect View::bounds() const { return Rect{boundsOrigin_, untransformedFrame_.size}; }

// A change of origin alone shifts where content and subviews are drawn and hit, but schedules no
// layout.
void View::setBounds(const Rect& bounds) {
  Rect b = bounds.standardized();
  boundsOrigin_ = b.origin;
  setBoundsSize(b.size);
}

void View::setBoundsSize(Size size) {
  Size oldSize = untransformedFrame_.size;
  if (oldSize == size) return;
  Point c = center();
  // The view grows or shrinks about its centre: (0, 0, 100, 50) set to 60 x 30 becomes (20, 10,
  // 60, 30). The rectangle is written directly, so setFrame overrides are not called.
  untransformedFrame_ = RectMake(c.x - size.width / 2, c.y - size.height / 2, size.width, size.height);
  resizeSubviewsWithOldSize(oldSize);
}

Point View::center() const {
  return {untransformedFrame_.origin.x + untransformedFrame_.size.width / 2,
          untransformedFrame_.origin.y + untransformedFrame_.size.height / 2};
}

void View::setCenter(Point center) {
  // The size stays as it is, so no layout is needed; setFrame overrides do not see this move.
  untransformedFrame_.origin = {center.x - untransformedFrame_.size.width / 2,
                                center.y - untransformedFrame_.size.height / 2};
}

// Centre and bounds are independent of the transform, so nothing has to be resized or laid out
// here.
void View::setTransform(const AffineTransform& transform) { transform_ = transform; }

void View::setContentMode(ContentMode mode) {
  contentMode_ = mode;
  setNeedsDisplay();
}

Size View::sizeThatFits(Size) const { return untransformedFrame_.size; }

void View::sizeToFit() {
  Rect f = frame();
  Size fitted = sizeThatFits(f.size);
  setFrame(Rect{f.origin, fitted});
}

void View::boundsSizeDidChange(Size) {}

// Callers store the new size first and pass in the old one, since the autoresizing masks need
// both.
void View::resizeSubviewsWithOldSize(Size oldSize) {
  Size newSize = untransformedFrame_.size;
  boundsSizeDidChange(oldSize);
  if (autoresizesSubviews_) {
    // Iterates over a copy, because a setFrame override reached from here may add or remove
    // subviews and invalidate the iterators.
    for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_))
      sub->autoresizeWithOldSuperviewSize(oldSize, newSize);
  }
  setNeedsLayout();
  setNeedsDisplay();
}

void View::autoresizeWithOldSuperviewSize(Size oldSize, Size newSize) {
  if (autoresizingMask_ == ViewAutoresizingNone) return;
  const Rect f = frame();
  const Rect resized = autoresizedFrame(autoresizingMask_, f, oldSize, newSize);
  // If the size changes, setFrame resizes this view's own subviews in turn, so the change travels
  // down the tree until a size stays the same.
  if (resized != f) setFrame(resized);
}

// --- Appearance ---------------------------------------------------------------

void View::setBackgroundColor(const Color& color) {
  backgroundColor_ = color;
  setNeedsDisplay();
}

void View::setAlpha(double alpha) { alpha_ = std::clamp(alpha, 0.0, 1.0); }

void View::setHidden(bool hidden) { hidden_ = hidden; }

std::shared_ptr<View> View::viewWithTag(long tag) {
  // Tags default to 0, so a search for 0 matches the first view left untagged, beginning with this
  // one.
  if (tag_ == tag) return sharedAs<View>();
  for (auto& sub : subviews_) {
    if (auto found = sub->viewWithTag(tag)) return found;
  }
  return nullptr;
}

std::string View::description() const {
  std::ostringstream os;
  os << className() << " frame=" << frame();
  if (boundsOrigin_ != PointZero) os << " boundsOrigin=" << boundsOrigin_;
  if (!transform_.isIdentity()) os << " transform=" << transform_;
  if (tag_ != 0) os << " tag=" << tag_;
  if (hidden_) os << " hidden";
  if (alpha_ != 1) os << " alpha=" << alpha_;
  if (!backgroundColor_.isClear()) os << " bg=" << backgroundColor_;
  if (!userInteractionEnabled_) os << " noInteraction";
  os << descriptionDetails();
  return os.str();
}

std::string View::recursiveDescription() const {
  std::string out;
  describe(out, 0);
  return out;
}

void View::describe(std::string& out, int depth) const {
  // Two spaces a level: a child is indented by 2, a grandchild by 4.
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += description();
  out += '\n';
  for (auto& sub : subviews_) sub->describe(out, depth + 1);
}

// --- Hierarchy ----------------------------------------------------------------

std::shared_ptr<Window> View::window() const {
  const View* top = root();
  // A tree whose root is not a Window counts as being in no window, so views can be built up into
  // a tree before they are attached to one.
  if (!dynamic_cast<const Window*>(top)) return nullptr;
  return std::const_pointer_cast<Window>(top->sharedAs<Window>());
}

const View* View::root() const {
  // Climbs the weak superview links to the view that has none. The result is a borrowed pointer,
  // valid only while something else owns that root.
  const View* v = this;
  while (auto parent = v->superview_.lock()) v = parent.get();
  return v;
}

bool View::isDescendantOfView(const View* view) const {
  if (!view) return false;
  // The climb starts at this view, so a view counts as its own descendant; removeFromSuperview and
  // endEditing rely on that when the first responder is the view itself.
  for (const View* v = this; v;) {
    if (v == view) return true;
    auto parent = v->superview_.lock();
    v = parent.get();
  }
  return false;
}

long View::indexOfSubview(const View* view) const {
  for (std::size_t i = 0; i < subviews_.size(); ++i)
    if (subviews_[i].get() == view) return static_cast<long>(i);
  return -1;
}

void View::notifyWillMoveToWindow(View& view, const std::shared_ptr<Window>& window) {
  // The view hears first, then its subtree. The list is copied because a hook may change the
  // subviews.
  view.willMoveToWindow(window);
  for (auto& sub : std::vector<std::shared_ptr<View>>(view.subviews_))
    notifyWillMoveToWindow(*sub, window);
}

void View::notifyDidMoveToWindow(View& view) {
  view.didMoveToWindow();
  for (auto& sub : std::vector<std::shared_ptr<View>>(view.subviews_)) notifyDidMoveToWindow(*sub);
}

void View::attachSubview(const std::shared_ptr<View>& view, std::size_t index) {
  // The child's superview link is a weak pointer to this view, so without a shared owner nothing
  // can be attached.
  auto self = sharedAs<View>();
  if (!self) return;
  // Both windows are read before anything moves, as the old one cannot be found once the view is
  // detached. A move between superviews in the same window therefore sends no window hooks.
  auto oldWindow = view->window();
  auto newWindow = window();
  bool windowChanges = oldWindow != newWindow;

  view->willMoveToSuperview(self);
  if (windowChanges) notifyWillMoveToWindow(*view, newWindow);
  // The old superview lets go only after the "will" hooks, which still see the old tree.
  // detachSubview calls no move hooks on the view itself, so it hears of one move rather than a
  // removal followed by an addition.
  if (auto old = view->superview()) old->detachSubview(view);
  // The index is clamped again because the hooks above may have shortened the list since the
  // caller worked it out.
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())),
                   view);
  view->superview_ = self;
  view->didMoveToSuperview();
  if (windowChanges) notifyDidMoveToWindow(*view);
  didAddSubview(view);
  view->setNeedsLayout();
  setNeedsLayout();
}

void View::detachSubview(const std::shared_ptr<View>& view) {
  // Runs while the view is still in the list and linked, so the hook can still look it up.
  willRemoveSubview(view);
  long i = indexOfSubview(view.get());
  if (i >= 0) subviews_.erase(subviews_.begin() + i);
  view->superview_.reset();
}

void View::moveSubviewTo(const std::shared_ptr<View>& view, std::size_t index) {
  long i = indexOfSubview(view.get());
  if (i < 0) return;
  subviews_.erase(subviews_.begin() + i);
  // Clamped after the erase, when the list is one shorter. Callers can thus pass the full size to
  // mean the top: with three subviews, 3 becomes 2, the last place.
  index = std::min(index, subviews_.size());
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
  setNeedsDisplay();
}

void View::addSubview(const std::shared_ptr<View>& view) { insertSubview(view, static_cast<long>(subviews_.size())); }

void View::insertSubview(const std::shared_ptr<View>& view, long index) {
  rt::mainQueue()->assertCurrent("View::insertSubview");
  // Refusing this view and its ancestors keeps the tree free of cycles, which would make the climb
  // in root() endless and the subviews own each other.
  if (!view || view.get() == this || isDescendantOfView(view.get())) return;
  std::size_t at = static_cast<std::size_t>(std::clamp<long>(index, 0, static_cast<long>(subviews_.size())));
  if (view->superview().get() == this) {
    // Moving within the same superview: the index counts without the view itself.
    moveSubviewTo(view, at);
    return;
  }
  attachSubview(view, at);
}

void View::insertSubviewAboveSubview(const std::shared_ptr<View>& view,
                                     const std::shared_ptr<View>& sibling) {
  if (!view || view == sibling) return;
  if (view->superview().get() == this) {
    // Take it out of the count first so the sibling's index is the final one.
    moveSubviewTo(view, subviews_.size());
  }
  long i = sibling ? indexOfSubview(sibling.get()) : -1;
  insertSubview(view, i < 0 ? static_cast<long>(subviews_.size()) : i + 1);
}

void View::insertSubviewBelowSubview(const std::shared_ptr<View>& view,
                                     const std::shared_ptr<View>& sibling) {
  if (!view || view == sibling) return;
  // As above, the view must not sit in front of the sibling when its index is read. In [A, B, C],
  // putting C below A reads index 0 and gives [C, A, B].
  if (view->superview().get() == this) moveSubviewTo(view, subviews_.size());
  long i = sibling ? indexOfSubview(sibling.get()) : -1;
  insertSubview(view, i < 0 ? static_cast<long>(subviews_.size()) : i);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
  if (view) moveSubviewTo(view, subviews_.size());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
  if (view) moveSubviewTo(view, 0);
}

void View::exchangeSubviewAtIndex(long index1, long index2) {
  long n = static_cast<long>(subviews_.size());
  // Both indices are checked before the swap, so one bad index leaves the order untouched. The two
  // views keep their superview, and no hooks run.
  if (index1 < 0 || index2 < 0 || index1 >= n || index2 >= n) return;
  std::swap(subviews_[index1], subviews_[index2]);
  setNeedsDisplay();
}

void View::removeFromSuperview() {
  rt::mainQueue()->assertCurrent("View::removeFromSuperview");
  auto parent = superview();
  if (!parent) return;
  // Holds a reference to this view: the superview's list may be its last owner, and the hooks
  // after detachSubview still need the object.
  auto self = sharedAs<View>();
  // A first responder leaving the tree gives up its status (and the keyboard).
  if (auto first = std::dynamic_pointer_cast<View>(Responder::currentFirstResponder())) {
    if (first->isDescendantOfView(this)) first->resignFirstResponderForced();
  }
  // Must be read before detaching, after which window() no longer finds the old window.
  bool inWindow = window() != nullptr;
  willMoveToSuperview(nullptr);
  if (inWindow) notifyWillMoveToWindow(*this, nullptr);
  parent->detachSubview(self);
  didMoveToSuperview();
  if (inWindow) notifyDidMoveToWindow(*this);
  parent->setNeedsLayout();
}

void View::willMoveToSuperview(const std::shared_ptr<View>&) {}
void View::didMoveToSuperview() {}
void View::willMoveToWindow(const std::shared_ptr<Window>&) {}
void View::didMoveToWindow() {}
void View::didAddSubview(const std::shared_ptr<View>&) {}
void View::willRemoveSubview(const std::shared_ptr<View>&) {}

// --- Layout -------------------------------------------------------------------

void View::setNeedsLayout() {
  needsLayout_ = true;
  // Repeated marks before the pass runs share one queued callback, so setting many properties
  // costs one layout.
  if (layoutScheduled_) return;
  std::weak_ptr<View> weak = sharedAs<View>();
  if (weak.expired()) return;  // not owned yet: layoutIfNeeded() still works
  layoutScheduled_ = true;
  // The callback is given only a weak pointer, so a pending pass does not keep a removed view
  // alive. The flag is cleared before the layout, so that a mark made inside layoutSubviews can
  // queue another pass.
  rt::mainQueue()->async(rt::weakCallback(weak, [](View& view) {
    view.layoutScheduled_ = false;
    view.layoutIfNeeded();
  }));
}

void View::layoutIfNeeded() {
  if (needsLayout_) {
    // Cleared before the call, so a setNeedsLayout() made by layoutSubviews is not lost.
    needsLayout_ = false;
    layoutSubviews();
  }
  // Descends even when this view was not marked, as a view deeper down may be. Subviews come after
  // their superview, because its layout may have just resized them.
  for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_)) sub->layoutIfNeeded();
}

void View::layoutSubviews() {}

// --- Events -------------------------------------------------------------------

bool View::pointInside(Point point, const std::shared_ptr<Event>&) const {
  return bounds().containsPoint(point);
}

std::shared_ptr<View> View::hitTest(Point point, const std::shared_ptr<Event>& event) {
  if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01) return nullptr;
  // A miss here ends the search for the whole subtree: a subview reaching outside its superview's
  // bounds can be drawn there, yet not hit.
  if (!pointInside(point, event)) return nullptr;
  // Drawing goes from first to last, so the last subview is on top and is asked first.
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    auto sub = *it;  // hitTest overrides may change the subviews
    if (auto hit = sub->hitTest(sub->fromSuperview(point), event)) return hit;
  }
  return sharedAs<View>();
}

Point View::toSuperview(Point p) const {
  Size s = untransformedFrame_.size;
  // Makes the point relative to the centre, about which the transform works. With size 100 x 50,
  // bounds origin (0, 20), centre (150, 125) and no transform, (10, 30) becomes (-40, -15) and
  // then (110, 110).
  Point q{p.x - boundsOrigin_.x - s.width / 2, p.y - boundsOrigin_.y - s.height / 2};
  q = transform_.apply(q);
  Point c = center();
  return {q.x + c.x, q.y + c.y};
}

Point View::fromSuperview(Point p) const {
  Point c = center();
  Point q{p.x - c.x, p.y - c.y};
  // Undoes toSuperview in reverse order: centre first, then transform, then bounds origin. A
  // change to one of the two functions needs its mirror in the other, and in the placing of
  // subviews in renderSubtree.
  q = transform_.invert().apply(q);
  Size s = untransformedFrame_.size;
  return {q.x + boundsOrigin_.x + s.width / 2, q.y + boundsOrigin_.y + s.height / 2};
}

Point View::toRoot(Point p) const {
  const View* v = this;
  // The root's own position and transform are not applied, so the shared space is the root's
  // bounds space.
  while (auto parent = v->superview_.lock()) {
    p = v->toSuperview(p);
    v = parent.get();
  }
  return p;
}

Point View::fromRoot(Point p) const {
  // Recurses to the root first and converts on the way back, so each step receives a point already
  // in its superview's space.
  if (auto parent = superview_.lock()) p = parent->fromRoot(p);
  else return p;
  return fromSuperview(p);
}

Point View::convertPointToView(Point point, const std::shared_ptr<View>& view) const {
  // Goes by way of the root, so the two views must belong to the same tree; this is not checked.
  Point r = toRoot(point);
  return view ? view->fromRoot(r) : r;
}

Point View::convertPointFromView(Point point, const std::shared_ptr<View>& view) const {
  Point r = view ? view->toRoot(point) : point;
  return fromRoot(r);
}

namespace {

template <typename Convert>
Rect convertCorners(const Rect& rect, Convert convert) {
  Rect r = rect.standardized();
  // All four corners are needed, since under a rotation any of them can be the outermost. The
  // result is their bounding box, so a rotated 100 x 50 rect comes back larger at 45 degrees,
  // about 106 x 106.
  Point pts[4] = {convert(Point{r.minX(), r.minY()}), convert(Point{r.maxX(), r.minY()}),
                  convert(Point{r.minX(), r.maxY()}), convert(Point{r.maxX(), r.maxY()})};
  return boundingRect(pts);
}

}  // namespace

Rect View::convertRectToView(const Rect& rect, const std::shared_ptr<View>& view) const {
  if (rect.isNull()) return rect;
  return convertCorners(rect, [&](Point p) { return convertPointToView(p, view); });
}

Rect View::convertRectFromView(const Rect& rect, const std::shared_ptr<View>& view) const {
  if (rect.isNull()) return rect;
  return convertCorners(rect, [&](Point p) { return convertPointFromView(p, view); });
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  if (!recognizer) return;
  // A recogniser belongs to one view at a time. Adding it again to the same view changes nothing,
  // so the list holds no duplicate from here; the old view lets go first, because its removal
  // clears the link that attachToView sets below.
  if (auto previous = recognizer->view()) {
    if (previous.get() == this) return;
    previous->removeGestureRecognizer(recognizer);
  }
  gestureRecognizers_.push_back(recognizer);
  recognizer->attachToView(sharedAs<View>());
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
  // A recogniser that is not in this view's list is left alone, so its link to another view
  // survives.
  if (it == gestureRecognizers_.end()) return;
  gestureRecognizers_.erase(it);
  recognizer->attachToView(nullptr);
}

bool View::gestureRecognizerShouldBegin(const GestureRecognizer&) const { return true; }

bool View::endEditing(bool force) {
  // A first responder that is not a view fails the cast and counts as none, which gives true.
  auto first = std::dynamic_pointer_cast<View>(Responder::currentFirstResponder());
  if (!first || !first->isDescendantOfView(this)) return true;
  if (force) return first->resignFirstResponderForced();
  return first->resignFirstResponder();
}

std::shared_ptr<Responder> View::nextResponder() const {
  if (auto controller = ownerController_.lock()) return controller;
  return superview_.lock();
}

// --- Drawing ------------------------------------------------------------------

void View::renderInContext(GraphicsContext& context) const {
  // Drawing reads frames, so pending layout is settled first for the whole subtree; renderSubtree
  // does not lay out again.
  const_cast<View*>(this)->layoutIfNeeded();
  context.save();
  // This view's alpha is applied here because renderSubtree handles only that of its subviews. Its
  // hidden flag is not tested, so a hidden view rendered directly is still drawn.
  bool group = alpha_ < 1;
  if (group) context.beginTransparencyLayer(alpha_);
  renderSubtree(context);
  if (group) context.endTransparencyLayer();
  context.restore();
}

void View::renderSubtree(GraphicsContext& context) const {
  Rect local = bounds();
  // Shadow, background and border use this box at (0, 0); content and subviews use bounds space,
  // reached by the translation further down.
  Rect box{PointZero, local.size};
  const Layer& l = layer_;
  // Limited to half the shorter side: a corner radius of 40 on a 100 x 50 view becomes 25.
  double radius = std::min({l.cornerRadius(), box.size.width / 2, box.size.height / 2});

  // The shadow is the background's shape, offset, so a view with a clear background has none. It
  // comes before the background, which covers it, and before the clip, which would cut it off.
  if (l.shadowOpacity() > 0 && !backgroundColor_.isClear()) {
    context.save();
    context.setAlpha(context.alpha() * l.shadowOpacity());
    context.setFillColor(l.shadowColor());
    context.beginPath();
    context.addRoundedRect(box.offsetBy(l.shadowOffset().width, l.shadowOffset().height), radius);
    context.fillPath();
    context.restore();
  }
  if (!backgroundColor_.isClear()) {
    if (backgroundColor_.isPattern()) {
      context.save();
      // A pattern is painted as a plain rectangle, so rounded corners have to come from a clip,
      // kept inside its own save and restore.
      if (radius > 0) {
        context.beginPath();
        context.addRoundedRect(box, radius);
        context.clip();
      }
      context.fillRectWithPattern(box, *backgroundColor_.pattern());
      context.restore();
    } else {
      context.setFillColor(backgroundColor_);
      context.beginPath();
      context.addRoundedRect(box, radius);
      context.fillPath();
    }
  }

  // Paired with the restore after the subviews, which ends both the clip and the shift to bounds
  // space before the border is drawn.
  context.save();
  if (clipsToBounds()) {
    context.beginPath();
    context.addRoundedRect(box, radius);
    context.clip();
  }
  // Content and subviews draw in bounds space.
  context.translate(-local.origin.x, -local.origin.y);
  if (drawsContentInOwnLayer_) {
    context.save();
    // Keeps the separate layer to the bounds, even when the view itself does not clip.
    context.clipToRect(local);
    context.beginTransparencyLayer();
    drawContent(context);
    context.endTransparencyLayer();
    context.restore();
  } else {
    drawContent(context);
  }
  // Cleared after drawContent, so a mark made while drawing is dropped as well.
  needsDisplay_ = false;
  for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_)) {
    // Stricter hit testing applies elsewhere: an alpha of 0.005 is still drawn here but is not
    // hit.
    if (sub->hidden_ || sub->alpha_ <= 0) continue;
    context.save();
    Point c = sub->center();
    Size s = sub->untransformedFrame_.size;
    // The same mapping as toSuperview: move to the centre, transform, then step back half the
    // size, which puts the origin at the subview's top-left corner. The subview's bounds origin is
    // left out, as its own renderSubtree subtracts it.
    context.translate(c.x, c.y);
    context.concat(sub->transform_);
    context.translate(-s.width / 2, -s.height / 2);
    // A translucent subview is composited as a whole, so its own parts do
    // not show through each other.
    bool group = sub->alpha_ < 1;
    if (group) context.beginTransparencyLayer(sub->alpha_);
    sub->renderSubtree(context);
    if (group) context.endTransparencyLayer();
    context.restore();
  }
  context.restore();

  // Drawn after the subviews, so it lies over them too.
  if (l.borderWidth() > 0) {
    // The border lies inside the bounds, above the content.
    double w = l.borderWidth();
    context.setStrokeColor(l.borderColor());
    context.setLineWidth(w);
    context.beginPath();
    // A stroke is centred on its path, so the path moves in by half the width. With width 4 and
    // radius 10 on 100 x 50, the path is (2, 2, 96, 46) with radius 8, and the outer edge meets
    // the box.
    context.addRoundedRect(box.insetBy(w / 2, w / 2), std::max(0.0, radius - w / 2));
    context.strokePath();
  }
}

void View::drawContent(GraphicsContext&) const {}

// --- Animations -----------------------------------------------------------------

void View::animateWithDuration(double duration, const AnimationBlock& animations,
                               CompletionBlock completion) {
  animateWithDuration(duration, 0, ViewAnimationOptionNone, animations, std::move(completion));
}

void View::animateWithDuration(double duration, double delay, AnimationOptions options,
                               const AnimationBlock& animations, CompletionBlock completion) {
  AnimationRecorder::shared().run(duration, delay, options, animations, std::move(completion));
}

void View::transitionWithView(const std::shared_ptr<View>&, double duration, AnimationOptions options,
                              const AnimationBlock& animations, CompletionBlock completion) {
  // The view is not used; a transition is recorded like an animation without delay.
  AnimationRecorder::shared().run(duration, 0, options, animations, std::move(completion));
}

void View::beginAnimations(const std::string&) { AnimationRecorder::shared().begin(); }

// These settings go to the one shared recorder and not to a view, so they are not tied to the
// object being changed.
void View::setAnimationDuration(double duration) { AnimationRecorder::shared().setDuration(duration); }

void View::setAnimationDelay(double delay) { AnimationRecorder::shared().setDelay(delay); }

void View::setAnimationCurve(AnimationCurve curve) { AnimationRecorder::shared().setCurve(curve); }

void View::setAnimationDidStopHandler(std::function<void()> handler) {
  AnimationRecorder::shared().setStopHandler(std::move(handler));
}

void View::commitAnimations() { AnimationRecorder::shared().commit(); }

void View::setAnimationsEnabled(bool enabled) { AnimationRecorder::shared().setEnabled(enabled); }

bool View::areAnimationsEnabled() { return AnimationRecorder::shared().enabled(); }

void View::performWithoutAnimation(const AnimationBlock& actions) {
  // Restores the earlier setting instead of switching animations on, so a nested call does not
  // enable them for the rest of the outer one.
  bool was = areAnimationsEnabled();
  setAnimationsEnabled(false);
  if (actions) actions();
  setAnimationsEnabled(was);
}

std::optional<AnimationRecord> View::lastAnimation() { return AnimationRecorder::shared().last(); }

}  // namespace ui

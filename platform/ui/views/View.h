#pragma once

// View: a rectangle in a tree of views, the unit every screen is built of. No
// window is ever shown; a screen is a tree of these objects that tests inspect
// and drive, and that the screen renderer can draw.
//
// Geometry follows the phone platform: a view keeps its centre, bounds (origin
// and size) and transform; frame() is derived from them (the bounding box of
// the transformed bounds around the centre) and setFrame() sets centre and
// bounds size. A change of bounds size lets the subviews' autoresizing masks
// resize them and marks the view for layout.
//
// Creation is two-phase so that subclasses can build themselves with
// shared_from_this() available: View::make<T>(frame) makes the object and calls
// the virtual initWithFrame(frame), which subclasses extend (calling the base
// first).
//
// Ownership: a view owns its subviews and its gesture recognisers
// (shared_ptr) and holds its superview and its controller weakly. Main thread
// only: creation and hierarchy changes assert it.
//
// Failures are plain answers: adding a view to itself or to one of its own
// descendants does nothing; a missing view gives nullptr.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/style/Color.h"
#include "platform/ui/views/AnimationRecorder.h"
#include "platform/ui/views/Autoresizing.h"
#include "platform/ui/views/ContentMode.h"
#include "platform/ui/views/Layer.h"
#include "platform/ui/views/Responder.h"

namespace ui {

class Window;
class GraphicsContext;
class GestureRecognizer;

class View : public Responder {
 public:
  using AnimationBlock = std::function<void()>;
  using CompletionBlock = std::function<void(bool finished)>;

  View();
  ~View() override;

  static std::shared_ptr<View> create(const Rect& frame = {});
  // Makes a T (a View subclass with a default constructor) and calls initWithFrame.
  template <typename T = View>
  static std::shared_ptr<T> make(const Rect& frame = {}) {
    auto view = std::make_shared<T>();
    view->initWithFrame(frame);
    return view;
  }
  // Second creation phase; subclasses call the base first, then build.
  virtual void initWithFrame(const Rect& frame);

  std::string className() const override { return "View"; }
  // Class name, frame, tag and the flags that differ from the defaults.
  std::string description() const override;
  // This view and its subtree, one indented line per view.
  std::string recursiveDescription() const;

  // --- Geometry -------------------------------------------------------------
  Rect frame() const;
  virtual void setFrame(const Rect& frame);
  Rect bounds() const;
  virtual void setBounds(const Rect& bounds);
  Point center() const;
  void setCenter(Point center);
  const AffineTransform& transform() const { return transform_; }
  void setTransform(const AffineTransform& transform);

  AutoresizingMask autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(AutoresizingMask mask) { autoresizingMask_ = mask; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool autoresizes) { autoresizesSubviews_ = autoresizes; }
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode);

  // The size that fits this view's content within `size`; a plain view answers
  // its current size.
  virtual Size sizeThatFits(Size size) const;
  // Resizes to sizeThatFits(current size), keeping the frame's origin.
  virtual void sizeToFit();

  // --- Appearance -----------------------------------------------------------
  const Color& backgroundColor() const { return backgroundColor_; }
  virtual void setBackgroundColor(const Color& color);
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);
  bool isHidden() const { return hidden_; }
  virtual void setHidden(bool hidden);
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  bool clipsToBounds() const { return layer_.masksToBounds(); }
  void setClipsToBounds(bool clips) { layer_.setMasksToBounds(clips); }
  // Whether drawContent() draws into a bitmap of its own, the size of the
  // bounds, composited over the background and what lies beneath. Set it on
  // a view whose content clears parts of itself (clearRect, the Clear blend
  // mode): on a shared surface a clear would cut through the views beneath
  // too. Off by default, as each draw then costs a bitmap.
  bool drawsContentInOwnLayer() const { return drawsContentInOwnLayer_; }
  void setDrawsContentInOwnLayer(bool own) { drawsContentInOwnLayer_ = own; }
  Layer& layer() { return layer_; }
  const Layer& layer() const { return layer_; }
  // Marks the content for redrawing; cleared when the view is rendered.
  void setNeedsDisplay() { needsDisplay_ = true; }
  bool needsDisplay() const { return needsDisplay_; }

  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }
  // Depth first, this view first; nullptr when none has the tag.
  std::shared_ptr<View> viewWithTag(long tag);

  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
  void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
  bool isExclusiveTouch() const { return exclusiveTouch_; }
  void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }

  // --- Hierarchy ------------------------------------------------------------
  std::shared_ptr<View> superview() const { return superview_.lock(); }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  // The window at the root of this view's tree, or nullptr.
  std::shared_ptr<Window> window() const;
  bool isDescendantOfView(const View* view) const;
  bool isDescendantOfView(const std::shared_ptr<View>& view) const {
    return isDescendantOfView(view.get());
  }

  // Adds on top; a view that is already a subview moves to the top.
  void addSubview(const std::shared_ptr<View>& view);
  // Index clamped to 0..subviews().size().
  void insertSubview(const std::shared_ptr<View>& view, long index);
  // Next to a sibling; without that sibling among the subviews, on top.
  void insertSubviewAboveSubview(const std::shared_ptr<View>& view,
                                 const std::shared_ptr<View>& sibling);
  void insertSubviewBelowSubview(const std::shared_ptr<View>& view,
                                 const std::shared_ptr<View>& sibling);
  void bringSubviewToFront(const std::shared_ptr<View>& view);
  void sendSubviewToBack(const std::shared_ptr<View>& view);
  // Out-of-range indices change nothing.
  void exchangeSubviewAtIndex(long index1, long index2);
  // A first responder in the removed subtree resigns, whatever its delegate says.
  void removeFromSuperview();

  // Hooks around hierarchy changes; the defaults do nothing.
  virtual void willMoveToSuperview(const std::shared_ptr<View>& newSuperview);
  virtual void didMoveToSuperview();
  virtual void willMoveToWindow(const std::shared_ptr<Window>& newWindow);
  virtual void didMoveToWindow();
  virtual void didAddSubview(const std::shared_ptr<View>& subview);
  virtual void willRemoveSubview(const std::shared_ptr<View>& subview);

  // --- Layout ---------------------------------------------------------------
  // Marks the view for layout; a pass runs on the next turn of the main queue,
  // or earlier through layoutIfNeeded().
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  // Lays out this view if marked, then its subtree.
  void layoutIfNeeded();
  // Override to place subviews; the default does nothing.
  virtual void layoutSubviews();

  // --- Events ---------------------------------------------------------------
  // The deepest visible, interactive view under `point` (in this view's
  // bounds), trying the topmost subview first; nullptr when the point is
  // outside, or this view is hidden, nearly transparent (alpha < 0.01) or not
  // interactive.
  virtual std::shared_ptr<View> hitTest(Point point, const std::shared_ptr<Event>& event = nullptr);
  virtual bool pointInside(Point point, const std::shared_ptr<Event>& event = nullptr) const;

  // Conversions between this view's bounds space and another view's; nullptr
  // stands for the window (the root of the tree).
  Point convertPointToView(Point point, const std::shared_ptr<View>& view) const;
  Point convertPointFromView(Point point, const std::shared_ptr<View>& view) const;
  Rect convertRectToView(const Rect& rect, const std::shared_ptr<View>& view) const;
  Rect convertRectFromView(const Rect& rect, const std::shared_ptr<View>& view) const;

  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
    return gestureRecognizers_;
  }
  // Asked before a recogniser of this view or of an ancestor begins with a
  // touch in this view; a control refuses single taps of its ancestors.
  virtual bool gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const;

  // Resigns the first responder if it is this view or in its subtree. Without
  // `force` the responder may refuse. True when none is left there.
  bool endEditing(bool force);

  // The controller whose view this is; the next responder before the superview.
  std::shared_ptr<Responder> ownerController() const { return ownerController_.lock(); }
  void setOwnerController(const std::weak_ptr<Responder>& controller) { ownerController_ = controller; }
  std::shared_ptr<Responder> nextResponder() const override;

  // --- Drawing --------------------------------------------------------------
  // Draws this view (shadow, background, border, content) and its visible
  // subviews in order into `context`, with the context's origin at this view's
  // top-left corner: the view's own position and transform are not applied,
  // its alpha is. Each subview is placed by its frame, bounds origin and
  // transform, and clipped when its superview clips. Lays the tree out first
  // (layout is not part of what a view shows, hence const).
  void renderInContext(GraphicsContext& context) const;
  // Draws the view's own content in its bounds space; the default draws nothing.
  virtual void drawContent(GraphicsContext& context) const;

  // --- Animations -----------------------------------------------------------
  // Changes apply at once; the completion runs with true on the next turn of
  // the main queue.
  static void animateWithDuration(double duration, const AnimationBlock& animations,
                                  CompletionBlock completion = {});
  static void animateWithDuration(double duration, double delay, AnimationOptions options,
                                  const AnimationBlock& animations, CompletionBlock completion = {});
  static void transitionWithView(const std::shared_ptr<View>& view, double duration,
                                 AnimationOptions options, const AnimationBlock& animations,
                                 CompletionBlock completion = {});
  // The older begin/commit form; the stop handler runs like a completion.
  static void beginAnimations(const std::string& animationId = {});
  static void setAnimationDuration(double duration);
  static void setAnimationDelay(double delay);
  static void setAnimationCurve(AnimationCurve curve);
  static void setAnimationDidStopHandler(std::function<void()> handler);
  static void commitAnimations();
  static void setAnimationsEnabled(bool enabled);
  static bool areAnimationsEnabled();
  static void performWithoutAnimation(const AnimationBlock& actions);
  // The last animation begun, for tests; nothing before the first.
  static std::optional<AnimationRecord> lastAnimation();

 protected:
  // Subclass detail for description() (" text='...'").
  virtual std::string descriptionDetails() const { return {}; }
  // Called when the bounds size changed, before the subviews are resized.
  virtual void boundsSizeDidChange(Size oldSize);

 private:
  void setBoundsSize(Size size);
  void resizeSubviewsWithOldSize(Size oldSize);
  void autoresizeWithOldSuperviewSize(Size oldSize, Size newSize);
  void detachSubview(const std::shared_ptr<View>& view);
  void attachSubview(const std::shared_ptr<View>& view, std::size_t index);
  void moveSubviewTo(const std::shared_ptr<View>& view, std::size_t index);
  long indexOfSubview(const View* view) const;
  static void notifyWillMoveToWindow(View& view, const std::shared_ptr<Window>& window);
  static void notifyDidMoveToWindow(View& view);
  // Maps between this view's bounds space and its superview's bounds space.
  Point toSuperview(Point point) const;
  Point fromSuperview(Point point) const;
  // Maps to and from the root of the tree.
  Point toRoot(Point point) const;
  Point fromRoot(Point point) const;
  const View* root() const;
  void renderSubtree(GraphicsContext& context) const;
  void describe(std::string& out, int depth) const;

  // Frame as if the transform were identity: centre minus half the bounds size.
  Rect untransformedFrame_;
  Point boundsOrigin_;
  AffineTransform transform_;
  AutoresizingMask autoresizingMask_ = ViewAutoresizingNone;
  bool autoresizesSubviews_ = true;
  ContentMode contentMode_ = ContentMode::ScaleToFill;

  Color backgroundColor_ = Color::clear();
  double alpha_ = 1;
  bool hidden_ = false;
  bool opaque_ = true;
  bool drawsContentInOwnLayer_ = false;
  mutable bool needsDisplay_ = false;  // cleared by rendering
  Layer layer_;
  long tag_ = 0;
  bool userInteractionEnabled_ = true;
  bool multipleTouchEnabled_ = false;
  bool exclusiveTouch_ = false;

  std::weak_ptr<View> superview_;
  std::vector<std::shared_ptr<View>> subviews_;
  std::weak_ptr<Responder> ownerController_;
  std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
  bool needsLayout_ = false;
  bool layoutScheduled_ = false;
};

}  // namespace ui

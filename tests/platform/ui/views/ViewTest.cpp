/*
 * Checks the base view: its geometry, hit testing, subview order, move notices, layout, animation
 * and drawing. Frames are derived from centre, bounds and transform, and conversion, hit testing
 * and drawing walk the same tree with the same mapping, so a wrong step there shows up in several
 * tests. Layout and animation completions depend on the main run loop, which the tests drain by
 * hand to play one turn. Tags identify the views in the expected results.
 */
#include "platform/ui/views/View.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/views/Window.h"

namespace ui {
namespace {

// Allows a tiny error, since rotations and divisions do not come out exact in floating point.
void expectNear(Point a, Point b) {
  EXPECT_NEAR(a.x, b.x, 1e-9) << a << " vs " << b;
  EXPECT_NEAR(a.y, b.y, 1e-9) << a << " vs " << b;
}

void expectNear(const Rect& a, const Rect& b) {
  expectNear(a.origin, b.origin);
  EXPECT_NEAR(a.size.width, b.size.width, 1e-9) << a << " vs " << b;
  EXPECT_NEAR(a.size.height, b.size.height, 1e-9) << a << " vs " << b;
}

// root (320 x 480)
//   outer: frame (10, 20, 200, 200), scrolled: bounds origin (0, 50)
//     inner: frame (30, 60, 100, 40), then scaled 2x about its centre
struct NestedTree {
  std::shared_ptr<View> root = View::create(RectMake(0, 0, 320, 480));
  std::shared_ptr<View> outer = View::create(RectMake(10, 20, 200, 200));
  std::shared_ptr<View> inner = View::create(RectMake(30, 60, 100, 40));

  NestedTree() {
    root->addSubview(outer);
    outer->addSubview(inner);
    // Moves the content of outer up by 50 without moving outer itself; a point's place in outer's
    // parent is its position minus (0, 50) plus (10, 20).
    outer->setBounds(RectMake(0, 50, 200, 200));
    // Scaling keeps the centre (80, 80), so inner now covers (-20, 40, 200, 80) in outer's space,
    // partly outside outer's bounds. The hit tests depend on that overhang.
    inner->setTransform(AffineTransform::makeScale(2, 2));
  }
};

TEST(ViewGeometry, FrameFollowsCentreBoundsAndTransform) {
  // The centre is 30 + 100 / 2 and 60 + 40 / 2.
  auto v = View::create(RectMake(30, 60, 100, 40));
  EXPECT_EQ(v->center(), PointMake(80, 80));
  EXPECT_EQ(v->bounds(), RectMake(0, 0, 100, 40));

  v->setTransform(AffineTransform::makeScale(2, 2));
  // Twice the size about the same centre: 80 - 100 = -20 and 80 - 40 = 40.
  EXPECT_EQ(v->frame(), RectMake(-20, 40, 200, 80));
  EXPECT_EQ(v->bounds(), RectMake(0, 0, 100, 40)) << "a transform leaves the bounds alone";

  v->setTransform(AffineTransform::makeRotation(std::numbers::pi / 2));
  // A quarter turn swaps width and height about the centre, giving 80 - 20 = 60 and 80 - 50 = 30.
  // The cosine of pi / 2 is not exactly zero in doubles, hence the tolerance.
  expectNear(v->frame(), RectMake(60, 30, 40, 100));

  v->setTransform(AffineTransform::identity());
  // The bounds origin of (5, 5) scrolls the content and has no part in the frame; the new size
  // alone gives 80 - 30 = 50 and 80 - 10 = 70.
  v->setBounds(RectMake(5, 5, 60, 20));
  EXPECT_EQ(v->center(), PointMake(80, 80)) << "resizing the bounds keeps the centre";
  EXPECT_EQ(v->frame(), RectMake(50, 70, 60, 20));
  v->setCenter(PointMake(0, 0));
  EXPECT_EQ(v->frame(), RectMake(-30, -10, 60, 20));
}

TEST(ViewGeometry, ConvertsThroughBoundsOriginsAndTransforms) {
  NestedTree t;
  // inner's (0, 0): 50 left and 20 up of its centre (80, 80), scaled 2x, in
  // outer's bounds space (-20, 40); outer is scrolled by 50 and sits at (10, 20).
  expectNear(t.inner->convertPointToView(PointZero, t.root), PointMake(-10, 10));
  // With a null target the conversion ends at the top of the tree, which here is the root.
  expectNear(t.inner->convertPointToView(PointZero, nullptr), PointMake(-10, 10));
  expectNear(t.inner->convertPointFromView(PointMake(-10, 10), t.root), PointZero);
  // Sizes convert too: 100 x 40 doubles to 200 x 80, and the next check undoes it.
  expectNear(t.inner->convertRectToView(t.inner->bounds(), t.root), RectMake(-10, 10, 200, 80));
  expectNear(t.root->convertRectToView(RectMake(-10, 10, 200, 80), t.inner), t.inner->bounds());

  // Between siblings' subtrees, through the common root.
  auto other = View::create(RectMake(100, 100, 50, 50));
  // The root is the only ancestor the two branches share, so the path goes up from inner and down
  // again: (90, 50) - (100, 100) = (-10, -50).
  t.root->addSubview(other);
  // inner's centre (50, 20) lies at (90, 50) in the root.
  expectNear(t.inner->convertPointToView(PointMake(50, 20), other), PointMake(-10, -50));
  expectNear(other->convertPointToView(PointMake(-10, -50), t.inner), PointMake(50, 20));
}

TEST(ViewHitTest, FindsTheDeepestInteractiveVisibleView) {
  NestedTree t;
  // Added after outer, so it lies on top of it. Inner ends at y = 90 in the root, so at (160, 160)
  // only outer is left once the cover is skipped.
  auto cover = View::create(RectMake(150, 150, 40, 40));
  t.root->addSubview(cover);
  auto tagged = [](long tag, const std::shared_ptr<View>& v) {
    v->setTag(tag);
    return v;
  };
  tagged(1, t.root);
  tagged(2, t.outer);
  tagged(3, t.inner);
  tagged(4, cover);

  struct Case {
    const char* name;
    Point point;  // in root space
    std::function<void()> change;
    long expectedTag;  // 0: nothing
  };
  // The point (0, 15) is inside the scaled inner view, which covers (-10, 10, 200, 80) in the
  // root, but outside outer, which starts at (10, 20). A child is not reached through a parent
  // that misses the point, so the root answers.
  std::vector<Case> cases = {
      {"inside the scaled inner view", PointMake(100, 50), [] {}, 3},
      {"the topmost of overlapping subviews", PointMake(160, 160), [] {}, 4},
      {"a hidden view is skipped", PointMake(160, 160), [&] { cover->setHidden(true); }, 2},
      {"a nearly transparent view is skipped", PointMake(160, 160), [&] { cover->setAlpha(0.005); }, 2},
      {"a view without interaction is skipped", PointMake(160, 160),
       [&] { cover->setUserInteractionEnabled(false); }, 2},
      {"inner outside outer's bounds is not hit", PointMake(0, 15), [&] { cover->setHidden(true); }, 1},
      {"outside the root", PointMake(400, 15), [] {}, 0},
      {"a parent without interaction hides its subtree", PointMake(100, 50),
       [&] { t.outer->setUserInteractionEnabled(false); }, 1},
  };
  for (auto& c : cases) {
    // The cases share one tree, so the properties they change are restored first; otherwise a
    // cover hidden by one case would stay hidden in the next.
    cover->setHidden(false);
    cover->setAlpha(1);
    cover->setUserInteractionEnabled(true);
    t.outer->setUserInteractionEnabled(true);
    c.change();
    auto hit = t.root->hitTest(c.point);
    // Tags in the tree start at 1, which leaves 0 free to mean that nothing was hit.
    EXPECT_EQ(hit ? hit->tag() : 0, c.expectedTag) << c.name;
  }
}

TEST(ViewHierarchy, ViewWithTagSearchesDepthFirstSelfFirst) {
  auto root = View::create();
  auto a = View::create();
  auto a1 = View::create();
  auto a1x = View::create();
  auto b = View::create();
  root->addSubview(a);
  a->addSubview(a1);
  a1->addSubview(a1x);
  root->addSubview(b);
  // Two views share the tag on purpose: a1x is deeper but in the first branch, b is directly under
  // the root but in a later one.
  a1x->setTag(7);
  b->setTag(7);
  EXPECT_EQ(root->viewWithTag(7), a1x) << "the first branch is searched to the bottom first";
  root->setTag(7);
  EXPECT_EQ(root->viewWithTag(7), root);
  EXPECT_EQ(root->viewWithTag(99), nullptr);
}

// Spells the subviews from back to front as tag digits, so it works for single-digit tags.
std::string order(const std::shared_ptr<View>& parent) {
  std::string s;
  for (auto& v : parent->subviews()) s += std::to_string(v->tag());
  return s;
}

TEST(ViewHierarchy, KeepsSubviewsInOrder) {
  auto parent = View::create();
  std::vector<std::shared_ptr<View>> v;
  for (int i = 0; i < 5; ++i) {
    v.push_back(View::create());
    v.back()->setTag(i);
  }
  parent->addSubview(v[0]);
  parent->addSubview(v[1]);
  parent->insertSubview(v[2], 0);
  EXPECT_EQ(order(parent), "201");
  // An index past the end is taken as the end.
  parent->insertSubview(v[3], 99);
  EXPECT_EQ(order(parent), "2013");
  parent->insertSubviewBelowSubview(v[4], v[0]);
  EXPECT_EQ(order(parent), "24013");
  // View 2 is taken out first, leaving 4013, and then goes in after 1, giving 40123.
  parent->insertSubviewAboveSubview(v[2], v[1]);
  EXPECT_EQ(order(parent), "40123") << "a present subview moves";
  parent->bringSubviewToFront(v[4]);
  EXPECT_EQ(order(parent), "01234");
  parent->sendSubviewToBack(v[3]);
  EXPECT_EQ(order(parent), "30124");
  parent->exchangeSubviewAtIndex(0, 4);
  EXPECT_EQ(order(parent), "40123");
  // Five subviews have the indices 0 to 4, so 5 is the first one outside.
  parent->exchangeSubviewAtIndex(0, 5);
  EXPECT_EQ(order(parent), "40123") << "an index out of range changes nothing";
  parent->addSubview(v[4]);
  EXPECT_EQ(order(parent), "01234") << "adding a subview again brings it to the top";

  auto other = View::create();
  // A view has one superview at a time, so adding it here also removes it from the first parent.
  other->addSubview(v[2]);
  EXPECT_EQ(order(parent), "0134");
  EXPECT_EQ(v[2]->superview(), other);
  v[2]->removeFromSuperview();
  EXPECT_EQ(v[2]->superview(), nullptr);
  EXPECT_TRUE(other->subviews().empty());

  // Accepting this would make a cycle of parent and child; the call is ignored and the old order
  // stays.
  v[0]->addSubview(parent);
  EXPECT_EQ(parent->superview(), nullptr) << "a view cannot go inside its own subtree";
  parent->addSubview(parent);
  EXPECT_EQ(order(parent), "0134");
}

// Writes the move notices it gets into a log shared by several views, each entry led by the view's
// tag, and counts its layout passes.
class RecordingView : public View {
 public:
  // Not owned, and null until a test sets it; notices arriving before that are dropped.
  std::vector<std::string>* log = nullptr;
  int layouts = 0;
  void willMoveToSuperview(const std::shared_ptr<View>& s) override {
    record(s ? "willMoveToSuperview" : "willMoveToSuperview(nil)");
  }
  // Makes no distinction between gaining and losing a superview, so the entry reads the same after
  // a removal.
  void didMoveToSuperview() override { record("didMoveToSuperview"); }
  void willMoveToWindow(const std::shared_ptr<Window>& w) override {
    record(w ? "willMoveToWindow" : "willMoveToWindow(nil)");
  }
  // Takes no argument and asks for the window itself, so the window must already be updated when
  // the notice is sent.
  void didMoveToWindow() override { record(window() ? "didMoveToWindow" : "didMoveToWindow(nil)"); }
  void layoutSubviews() override { ++layouts; }

 private:
  void record(const std::string& what) {
    if (log) log->push_back(std::to_string(tag()) + " " + what);
  }
};

TEST(ViewHierarchy, TellsTheSubtreeAboutSuperviewAndWindowMoves) {
  std::vector<std::string> log;
  auto window = Window::create();
  auto branch = View::make<RecordingView>();
  auto leaf = View::make<RecordingView>();
  branch->setTag(1);
  leaf->setTag(2);
  branch->log = leaf->log = &log;
  branch->addSubview(leaf);
  // Drops the notices from joining leaf to branch, so the log holds the window move alone.
  log.clear();

  window->addSubview(branch);
  // Only the added view hears about the superview, but the whole subtree hears about the window,
  // parent before child. The will notices come before the did notices for the entire subtree.
  EXPECT_EQ(log, (std::vector<std::string>{"1 willMoveToSuperview", "1 willMoveToWindow",
                                           "2 willMoveToWindow", "1 didMoveToSuperview",
                                           "1 didMoveToWindow", "2 didMoveToWindow"}));
  EXPECT_EQ(leaf->window(), window);

  log.clear();
  branch->removeFromSuperview();
  EXPECT_EQ(log, (std::vector<std::string>{"1 willMoveToSuperview(nil)", "1 willMoveToWindow(nil)",
                                           "2 willMoveToWindow(nil)", "1 didMoveToSuperview",
                                           "1 didMoveToWindow(nil)", "2 didMoveToWindow(nil)"}));
  EXPECT_EQ(leaf->window(), nullptr);
}

TEST(ViewLayout, AutoresizingMasksFollowTheSuperviewsNewSize) {
  struct Case {
    const char* name;
    AutoresizingMask mask;
    Rect expected;  // child (10, 20, 100, 50) in a 200 x 100 parent grown to 300 x 160
  };
  // The parent gains 100 in width and 60 in height, and each axis shares its gain among its
  // flexible parts by their old size. The margins were 10 left, 90 right, 20 top and 30 bottom.
  // With both side margins flexible, the left one gets 100 * 10 / 100 = 10 and ends at 20. With
  // everything flexible the height gets 60 * 50 / 100 = 30 and ends at 80.
  const std::vector<Case> cases = {
      {"none", ViewAutoresizingNone, RectMake(10, 20, 100, 50)},
      {"flexible width", ViewAutoresizingFlexibleWidth, RectMake(10, 20, 200, 50)},
      {"flexible left margin", ViewAutoresizingFlexibleLeftMargin, RectMake(110, 20, 100, 50)},
      {"flexible height and top margin",
       ViewAutoresizingFlexibleHeight | ViewAutoresizingFlexibleTopMargin,
       // 60 more shared by top margin 20 and height 50 in proportion
       RectMake(10, 20 + 60.0 * 20 / 70, 100, 50 + 60.0 * 50 / 70)},
      {"both horizontal margins keep it centred",
       ViewAutoresizingFlexibleLeftMargin | ViewAutoresizingFlexibleRightMargin,
       RectMake(10 + 100.0 * 10 / 100, 20, 100, 50)},
      {"everything flexible", 0x3F,
       RectMake(10 * 1.5, 20 + 60.0 * 20 / 100, 100 * 1.5, 50 + 60.0 * 50 / 100)},
  };
  for (const auto& c : cases) {
    auto parent = View::create(RectMake(0, 0, 200, 100));
    auto child = View::create(RectMake(10, 20, 100, 50));
    child->setAutoresizingMask(c.mask);
    parent->addSubview(child);
    // The child is adjusted within this call; no layout pass or run loop turn is needed before
    // reading its frame.
    parent->setFrame(RectMake(0, 0, 300, 160));
    expectNear(child->frame(), c.expected);
  }

  auto parent = View::create(RectMake(0, 0, 200, 100));
  auto child = View::create(RectMake(10, 20, 100, 50));
  child->setAutoresizingMask(ViewAutoresizingFlexibleWidth);
  // The switch on the parent overrides the child's mask, which would otherwise have widened it to
  // 200.
  parent->setAutoresizesSubviews(false);
  parent->addSubview(child);
  parent->setFrame(RectMake(0, 0, 300, 160));
  EXPECT_EQ(child->frame(), RectMake(10, 20, 100, 50)) << "autoresizesSubviews off";
}

TEST(ViewLayout, LaysOutOncePerRequestNowOrOnTheNextTurn) {
  auto v = View::make<RecordingView>(RectMake(0, 0, 100, 100));
  auto child = View::make<RecordingView>();
  v->addSubview(child);
  // Works off requests left from creating and joining the views, so the counters start from a
  // settled state.
  rt::RunLoop::main().drain();
  v->layouts = child->layouts = 0;

  // Two requests merge into one pass, and the second layoutIfNeeded finds nothing left to do.
  v->setNeedsLayout();
  v->setNeedsLayout();
  v->layoutIfNeeded();
  v->layoutIfNeeded();
  EXPECT_EQ(v->layouts, 1);
  EXPECT_EQ(child->layouts, 0) << "only marked views lay out";

  v->setFrame(RectMake(0, 0, 120, 100));
  EXPECT_EQ(v->layouts, 1) << "a size change lays out on the next turn";
  rt::RunLoop::main().drain();
  EXPECT_EQ(v->layouts, 2);
  // The size is the same as before and only the origin differs, so no pass is requested.
  v->setFrame(RectMake(5, 5, 120, 100));
  rt::RunLoop::main().drain();
  EXPECT_EQ(v->layouts, 2) << "moving without resizing needs no layout";
}

TEST(ViewAnimation, AppliesAtOnceAndCompletesOnTheNextTurn) {
  auto v = View::create(RectMake(0, 0, 10, 10));
  std::vector<bool> finished;
  // The changes run inside the call and the new value can be read straight away; only the
  // completion waits for the run loop.
  View::animateWithDuration(0.3, [&] { v->setAlpha(0.5); }, [&](bool f) { finished.push_back(f); });
  EXPECT_EQ(v->alpha(), 0.5);
  EXPECT_TRUE(finished.empty());
  // Asserted rather than expected, because the next line dereferences the result.
  ASSERT_TRUE(View::lastAnimation());
  EXPECT_EQ(View::lastAnimation()->duration, 0.3);
  rt::RunLoop::main().drain();
  EXPECT_EQ(finished, std::vector<bool>{true});

  bool stopped = false;
  // The older begin and commit form: the duration and handler apply to the block open between the
  // two calls, so they are set after begin.
  View::beginAnimations("move");
  View::setAnimationDuration(0.2);
  View::setAnimationDidStopHandler([&] { stopped = true; });
  v->setCenter(PointMake(50, 50));
  View::commitAnimations();
  EXPECT_EQ(v->center(), PointMake(50, 50));
  EXPECT_FALSE(stopped);
  EXPECT_EQ(View::lastAnimation()->duration, 0.2);
  rt::RunLoop::main().drain();
  EXPECT_TRUE(stopped);
}

// Takes points and converts them to device pixels, so the same coordinates work at scale 1 and 2:
// (15, 15) reads pixel (30, 30) at scale 2.
Rgba pixel(GraphicsContext& ctx, double x, double y) {
  return ctx.pixelAt(static_cast<int>(x * ctx.scale()), static_cast<int>(y * ctx.scale()));
}

TEST(ViewRendering, DrawsBackgroundsSubviewsAndClipping) {
  const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255}, none{0, 0, 0, 0};
  auto root = View::create(RectMake(0, 0, 100, 100));
  root->setBackgroundColor(Color::whiteColor());
  auto box = View::create(RectMake(10, 10, 40, 40));
  box->setBackgroundColor(Color::red());
  box->setClipsToBounds(true);
  // In the root this covers 30 to 90, while box ends at 50. So (45, 45) is blue, and (55, 55)
  // stays white as long as box clips.
  auto spill = View::create(RectMake(20, 20, 60, 60));  // reaches past box's edge
  spill->setBackgroundColor(Color::blue());
  box->addSubview(spill);
  root->addSubview(box);
  auto hidden = View::create(RectMake(60, 60, 30, 30));
  hidden->setBackgroundColor(Color::red());
  hidden->setHidden(true);
  root->addSubview(hidden);

  GraphicsContext ctx(root->bounds().size, 2);
  root->renderInContext(ctx);
  EXPECT_EQ(pixel(ctx, 15, 15), red);
  EXPECT_EQ(pixel(ctx, 45, 45), blue);
  EXPECT_EQ(pixel(ctx, 55, 55), white) << "clipped to box";
  EXPECT_EQ(pixel(ctx, 75, 75), white) << "hidden views are not drawn";

  box->setClipsToBounds(false);
  // The spill now covers 20 to 80 in the root, so (25, 25) and (65, 65) are blue and (85, 85) lies
  // outside.
  box->setBounds(RectMake(10, 10, 40, 40));  // scrolled: content moves up-left by 10
  // A new context starts empty, so pixels from the first drawing cannot pass for results of this
  // one.
  GraphicsContext ctx2(root->bounds().size, 1);
  root->renderInContext(ctx2);
  EXPECT_EQ(pixel(ctx2, 25, 25), blue);
  EXPECT_EQ(pixel(ctx2, 65, 65), blue) << "not clipped any more";
  EXPECT_EQ(pixel(ctx2, 85, 85), white);

  auto framed = View::create(RectMake(0, 0, 40, 40));
  framed->setBackgroundColor(Color::whiteColor());
  framed->layer().setBorderWidth(4);
  framed->layer().setBorderColor(Color::blue());
  // Covers the framed view completely, so a blue pixel at the edge proves that the border is drawn
  // after the subviews.
  auto inside = View::create(RectMake(0, 0, 40, 40));
  inside->setBackgroundColor(Color::red());
  framed->addSubview(inside);
  GraphicsContext ctx4(Size{40, 40}, 1);
  framed->renderInContext(ctx4);
  EXPECT_EQ(pixel(ctx4, 1, 20), blue) << "the border lies over the content";
  EXPECT_EQ(pixel(ctx4, 20, 20), red);

  auto lone = View::create(RectMake(30, 30, 10, 10));
  // The context is as large as the view and not offset by (30, 30), because rendering starts in
  // the view's own coordinates.
  GraphicsContext ctx3(Size{10, 10}, 1);
  lone->renderInContext(ctx3);
  EXPECT_EQ(pixel(ctx3, 5, 5), none) << "a clear view draws nothing";
}

// Content that fills its bounds and then clears a square in the middle.
class PunchedView : public View {
 public:
  // Leaves a blue ring 5 wide: of the 20 x 20 area, the square from 5 to 15 ends up cleared.
  void drawContent(GraphicsContext& context) const override {
    context.setFillColor(Color::blue());
    context.fillRect(RectMake(0, 0, 20, 20));
    context.clearRect(RectMake(5, 5, 10, 10));
  }
};

// A view whose content clears part of itself draws into a layer of its own:
// the clear takes away its own drawing only, so the views beneath show there.
TEST(ViewRendering, AClearInContentOfItsOwnLayerLeavesWhatLiesBeneath) {
  const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
  auto root = View::create(RectMake(0, 0, 40, 40));
  root->setBackgroundColor(Color::red());
  auto punched = View::make<PunchedView>(RectMake(10, 10, 20, 20));
  punched->setBackgroundColor(Color::green());
  // Drawn straight into the shared context, clearRect would also wipe the green and red already
  // there.
  punched->setDrawsContentInOwnLayer(true);
  root->addSubview(punched);
  // Covers 18 to 20 in the root, within the hole that runs from 15 to 25, so it shows whether
  // subviews are drawn after the clear.
  auto above = View::create(RectMake(8, 8, 2, 2));  // a subview is no part of the content
  above->setBackgroundColor(Color::blue());
  punched->addSubview(above);

  GraphicsContext ctx(root->bounds().size, 2);
  root->renderInContext(ctx);
  EXPECT_EQ(pixel(ctx, 12, 12), blue);
  EXPECT_EQ(pixel(ctx, 22, 22), green) << "the clear reaches the view's own background, no further";
  EXPECT_EQ(pixel(ctx, 19, 19), blue) << "subviews draw over the cleared content";
  EXPECT_EQ(pixel(ctx, 5, 5), red);

  // With no background of its own, the hole now reaches through to the root's red.
  punched->setBackgroundColor(Color::clear());
  GraphicsContext clear(root->bounds().size, 1);
  root->renderInContext(clear);
  EXPECT_EQ(pixel(clear, 22, 22), red) << "a clear view shows its superview through the hole";
}

}  // namespace
}  // namespace ui

#include "platform/ui/graphics/ScreenRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "tests/support/TestHome.h"

namespace ui {
namespace {

const Color kBackground = Color::rgb255(30, 144, 255);

// A small screen: a label, a button and an image view on a coloured view.
std::shared_ptr<View> smallScreen() {
  auto screen = View::create(RectMake(0, 0, 160, 120));
  screen->setBackgroundColor(kBackground);

  auto label = Label::create(RectMake(10, 10, 140, 20));
  label->setText("Hello 你好");
  label->setTextColor(Color::whiteColor());
  screen->addSubview(label);

  auto button = Button::create(RectMake(10, 40, 80, 30));
  button->setTitle("OK", ControlStateNormal);
  button->setTitleColor(Color::black(), ControlStateNormal);
  button->setBackgroundColor(Color::whiteColor());
  screen->addSubview(button);

  auto image = ImageView::create(Image::imageWithColor(Color::red(), {40, 40}));
  image->setFrame(RectMake(110, 70, 40, 40));
  screen->addSubview(image);
  return screen;
}

TEST(ScreenRendererTest, WritesAPngOfTheScreenAtScaleTwo) {
  auto screen = smallScreen();
  const std::string path = (testing_support::currentTestHome() / "screen.png").string();
  const rt::Status written = ScreenRenderer::renderToPng(*screen, path, 2);
  ASSERT_TRUE(written.ok()) << written.toString();

  auto decoded = Image::imageWithContentsOfFile(path);
  ASSERT_TRUE(decoded.ok()) << decoded.status().toString();
  const auto& png = *decoded;
  EXPECT_EQ(png->sourceFormat(), ImageFormat::Png);
  EXPECT_EQ(png->pixelWidth(), 320);
  EXPECT_EQ(png->pixelHeight(), 240);
  const Rgba background{kBackground.r255(), kBackground.g255(), kBackground.b255(), 255};
  EXPECT_EQ(png->pixelAt(2, 2), background);
  EXPECT_EQ(png->pixelAt(260, 180), (Rgba{255, 0, 0, 255}));    // inside the image view
  EXPECT_EQ(png->pixelAt(22, 82), (Rgba{255, 255, 255, 255}));  // the button's corner

  // Text was drawn: the label's box is not all background.
  bool ink = false;
  for (int y = 20; y < 60 && !ink; ++y) {
    for (int x = 20; x < 300 && !ink; ++x) ink = png->pixelAt(x, y) != background;
  }
  EXPECT_TRUE(ink);
}

TEST(ScreenRendererTest, SnapshotUsesTheScreenScaleAndRefusesEmptyViews) {
  auto screen = smallScreen();
  auto image = snapshot(*screen);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (Size{160, 120}));
  EXPECT_EQ(image->scale(), 2);

  auto empty = View::create(RectMake(0, 0, 0, 50));
  EXPECT_EQ(snapshot(*empty), nullptr);
  EXPECT_EQ(ScreenRenderer::renderToPng(*empty, "/tmp/never.png").code(),
            ScreenRenderer::kEmptyView);
  EXPECT_EQ(ScreenRenderer::renderToPng(*screen, "/nonexistent/dir/x.png").code(),
            ScreenRenderer::kWriteFailed);
}

// Frames drawn one after another into the pixels of an earlier frame whose
// image is gone: each must match the same tree drawn into a new bitmap, also
// where a view moved away, shrank or the tree became smaller.
TEST(ScreenRendererTest, ReusedFramesMatchFreshOnesAfterViewsMoveOrShrink) {
  auto screen = View::create(RectMake(0, 0, 80, 60));  // no background: its pixels stay transparent
  auto box = View::create(RectMake(0, 0, 40, 30));
  box->setBackgroundColor(Color::red());
  screen->addSubview(box);
  auto label = Label::create(RectMake(4, 34, 72, 20));
  label->setText("Hello 你好");
  screen->addSubview(label);

  const std::function<void()> changes[] = {
      [&] { box->setFrame(RectMake(40, 30, 40, 30)); },
      [&] { box->setFrame(RectMake(40, 30, 8, 6)); },
      [&] { label->setText("Hi"); },
      [&] { box->setBackgroundColor(Color::clear()); },
      [&] { label->removeFromSuperview(); },
      [&] { screen->setFrame(RectMake(0, 0, 60, 60)); },
  };
  (void)ScreenRenderer::render(*screen, 2);  // its image dropped at once
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    changes[i]();
    auto reused = ScreenRenderer::render(*screen, 2);
    ASSERT_TRUE(reused.ok());
    GraphicsContext fresh(screen->bounds().size, 2);
    screen->renderInContext(fresh);
    auto expected = fresh.makeImage();
    EXPECT_EQ((*reused)->pixelWidth(), expected->pixelWidth()) << "change " << i;
    EXPECT_TRUE((*reused)->argb32() == expected->argb32()) << "change " << i;
  }
}

// An image still held keeps its pixels: the next frame is drawn elsewhere.
TEST(ScreenRendererTest, AHeldFrameIsNeverDrawnOver) {
  auto screen = View::create(RectMake(0, 0, 40, 40));
  screen->setBackgroundColor(Color::red());
  auto held = ScreenRenderer::render(*screen, 2);
  ASSERT_TRUE(held.ok());
  const auto before = (*held)->argb32();
  for (const Color& colour : {Color::blue(), Color::green()}) {
    screen->setBackgroundColor(colour);
    auto next = ScreenRenderer::render(*screen, 2);
    ASSERT_TRUE(next.ok());
    EXPECT_NE((*next)->argb32(), before);
  }
  EXPECT_EQ((*held)->argb32(), before);
  EXPECT_EQ((*held)->pixelAt(10, 10), (Rgba{255, 0, 0, 255}));
}

}  // namespace
}  // namespace ui

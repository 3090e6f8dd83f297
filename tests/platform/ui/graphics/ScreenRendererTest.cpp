#include "platform/ui/graphics/ScreenRenderer.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ui

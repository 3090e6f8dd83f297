/*
 * Draws the picker's pictures in code and keeps each in a function-local static, so the first call
 * does the drawing and later calls hand back the same shared image. The shapes go through one
 * helper that opens a context, runs a drawing callback and takes the result. Callers share one
 * instance, so a change made to a returned image would show wherever it is used.
 */
#include "friendzone/screens/album/AssetPickerImages.h"

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Color.h"

namespace {

template <typename Draw>
std::shared_ptr<ui::Image> drawPickerImage(ui::Size size, Draw draw) {
  ui::GraphicsContext context(size, 2);
  draw(context);
  return context.makeImage();
}

}  // namespace

std::shared_ptr<ui::Image> AssetPickerImages::checked() {
  static const auto image = drawPickerImage({kCheckSide, kCheckSide}, [](ui::GraphicsContext& c) {
    c.setFillColor(ui::Color::rgb255(31, 185, 34));
    c.beginPath();
    // Inset by 1 on each side, giving a 22-point disc in the 24-point square, so its smoothed edge
    // is not cut off.
    c.addEllipseInRect({1, 1, kCheckSide - 2, kCheckSide - 2});
    c.fillPath();
    c.setStrokeColor(ui::Color::whiteColor());
    c.setLineWidth(2.5);
    c.beginPath();
    c.moveTo(6.5, 12.5);
    c.addLineTo(10.5, 16.5);
    c.addLineTo(17.5, 8);
    c.strokePath();
  });
  return image;
}

std::shared_ptr<ui::Image> AssetPickerImages::videoIcon() {
  static const auto image = drawPickerImage({15, 8}, [](ui::GraphicsContext& c) {
    c.setFillColor(ui::Color::whiteColor());
    c.beginPath();
    c.addRoundedRect({0, 0, 10, 8}, 1.5);
    c.fillPath();
    c.beginPath();
    // The lens is a triangle whose tip at x 11 leaves a 1-point gap after the body, which ends at
    // x 10.
    c.moveTo(11, 4);
    c.addLineTo(15, 1);
    c.addLineTo(15, 7);
    c.closePath();
    c.fillPath();
  });
  return image;
}

std::shared_ptr<ui::Image> AssetPickerImages::padlock() {
  static const auto image = drawPickerImage({54, 70}, [](ui::GraphicsContext& c) {
    const auto grey = ui::Color::rgb255(129, 136, 148);
    c.setStrokeColor(grey);
    c.setLineWidth(6);
    c.beginPath();
    c.moveTo(12, 32);
    c.addLineTo(12, 20);
    // The arc of radius 15 around (27, 20) starts at (12, 20), where the left leg ends, and
    // finishes at (42, 20), above the right leg.
    c.addArc(27, 20, 15, 3.14159265, 0, false);
    c.addLineTo(42, 32);
    c.strokePath();
    c.setFillColor(grey);
    // Painted after the stroke: the body starts at y 30 and so covers the leg ends at y 32.
    c.beginPath();
    c.addRoundedRect({2, 30, 50, 38}, 5);
    c.fillPath();
  });
  return image;
}

std::shared_ptr<ui::Image> AssetPickerImages::bottomBar() {
  static const auto image = drawPickerImage({4, 44}, [](ui::GraphicsContext& c) {
    c.setFillColor(ui::Color::rgb255(245, 245, 245));
    c.beginPath();
    c.addRect({0, 0, 4, 44});
    c.fillPath();
    // The hairline goes on after the fill, which would otherwise paint over it.
    c.setFillColor(ui::Color::rgb255(210, 210, 210));
    c.beginPath();
    c.addRect({0, 0, 4, 0.5});
    c.fillPath();
  });
  return image;
}

std::shared_ptr<ui::Image> AssetPickerImages::doneButton() {
  static const auto image = drawPickerImage({12, 30}, [](ui::GraphicsContext& c) {
    c.setFillColor(ui::Color::rgb255(31, 185, 34));
    c.beginPath();
    // The corner radius of 4 stays inside the 5-point caps, so stretching leaves the corners
    // round.
    c.addRoundedRect({0, 0, 12, 30}, 4);
    c.fillPath();
  })->stretchableImage(5, 5);
  return image;
}

std::shared_ptr<ui::Image> AssetPickerImages::rowLine() {
  static const auto image = ui::Image::imageWithColor(ui::Color::rgb255(220, 220, 220), {1, 0.5});
  return image;
}

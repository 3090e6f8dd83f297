/*
 * Draws a small set of scenes and writes them as PNG files into a phone's album folder, unless a
 * picture is already there. fillIfEmpty asks albumHoldsPictures first, then makes the folder and
 * passes each entry of kScenes through draw, which paints on a fresh context and hands back an
 * image. Nothing is kept in memory between calls: the files in the folder are what makes the next
 * call return early.
 */
#include "tools/run/DemoAlbum.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Color.h"
#include "platform/ui/style/Font.h"

namespace run {

namespace {

struct Scene {
  const char* caption;
  ui::Color sky;
  ui::Color ground;
  ui::Color sun;
};

// The length is DemoAlbum::kPictures, so raising that number without adding a row here leaves a
// scene with a null caption, and lowering it stops the build.
const Scene kScenes[DemoAlbum::kPictures] = {
    {"操场", ui::Color::rgb255(135, 190, 235), ui::Color::rgb255(90, 160, 80), ui::Color::rgb255(250, 210, 60)},
    {"春游", ui::Color::rgb255(180, 215, 240), ui::Color::rgb255(120, 180, 90), ui::Color::rgb255(255, 170, 80)},
    {"黄昏", ui::Color::rgb255(240, 160, 110), ui::Color::rgb255(110, 90, 70), ui::Color::rgb255(255, 120, 60)},
    {"雪天", ui::Color::rgb255(200, 210, 225), ui::Color::rgb255(240, 245, 250), ui::Color::rgb255(255, 255, 230)},
};

// A folder that does not exist sets ec in the iterator's constructor, so the loop is skipped and
// the answer is false, which lets fillIfEmpty go on to make it.
bool albumHoldsPictures(const std::filesystem::path& album) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(album, ec), end; !ec && it != end; it.increment(ec)) {
    const auto extension = it->path().extension().string();
    if (extension == ".png" || extension == ".jpg" || extension == ".jpeg") return true;
  }
  return false;
}

std::shared_ptr<ui::Image> draw(const Scene& scene, int index, const std::string& owner) {
  const double width = 640, height = 480;
  ui::GraphicsContext context({width, height}, 1, true);
  context.setFillColor(scene.sky);
  context.beginPath();
  context.addRect({0, 0, width, height});
  context.fillPath();

  context.setFillColor(scene.sun);
  context.beginPath();
  // The sun moves 40 left and 10 down with each picture: its box starts at (440, 60) for index 0
  // and at (320, 90) for index 3.
  context.addEllipseInRect({440.0 - 40 * index, 60.0 + 10 * index, 90, 90});
  context.fillPath();

  // Rolling hills: one curve across the picture, its phase by picture.
  context.setFillColor(scene.ground);
  context.beginPath();
  context.moveTo(0, height);
  for (int x = 0; x <= width; x += 16) {
    // The two waves add at most 45 either way, so y stays between 285 and 375, inside the 480-high
    // picture.
    const double y = 330 + 30 * std::sin(x / 90.0 + index) + 15 * std::sin(x / 37.0);
    context.addLineTo(x, y);
  }
  context.addLineTo(width, height);
  context.closePath();
  context.fillPath();

  const auto ink = ui::Color::rgb255(40, 40, 40);
  context.drawText(scene.caption, ui::Point{24, 24}, ui::Font::boldSystemFont(40), ink);
  context.drawText(owner, ui::Point{24, 420}, ui::Font::systemFont(24), ink);
  return context.makeImage();
}

}  // namespace

rt::Status DemoAlbum::fillIfEmpty(const std::string& home, const std::string& owner) {
  const auto album = std::filesystem::path(home) / "Media" / "DCIM";
  if (albumHoldsPictures(album)) return rt::Status();
  if (const rt::Status made = rt::Files::createDirectories(album); !made.ok())
    return rt::Status::Error("DemoAlbum", 1,
                             "cannot make " + album.string() + ": " + std::generic_category().message(made.code()));
  for (int i = 0; i < kPictures; ++i) {
    auto image = draw(kScenes[i], i, owner);
    if (!image) return rt::Status::Error("DemoAlbum", 2, "cannot draw a demo picture");
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04d.png", i + 1);
    if (auto written = image->writePng((album / name).string()); !written.ok()) return written;
  }
  return rt::Status();
}

}  // namespace run

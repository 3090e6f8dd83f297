/*
 * Draws a few simple classroom pictures and stores them as JPEG files in a new phone's album
 * folders. fillIfMissing() checks for the albums folder first, then makes both albums, and then
 * draws, encodes and writes the photos one by one. The first step that fails ends the run and its
 * error goes back to the caller.
 */
#include "tools/run/DemoPhotoAlbums.h"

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

struct ClassScene {
  const char* caption;
  ui::Color wall;
  ui::Color board;
};

// The array is sized by kClassPhotos, so raising that constant calls for a new row here: a row
// left out would have a null caption.
const ClassScene kClassScenes[DemoPhotoAlbums::kClassPhotos] = {
    {"运动会", ui::Color::rgb255(250, 235, 200), ui::Color::rgb255(40, 90, 60)},
    {"读书日", ui::Color::rgb255(220, 235, 250), ui::Color::rgb255(50, 70, 110)},
    {"六一", ui::Color::rgb255(255, 225, 230), ui::Color::rgb255(90, 50, 70)},
};

// A classroom: a wall, a blackboard with the caption, a row of desks.
std::shared_ptr<ui::Image> drawClassScene(const ClassScene& scene, int index, const std::string& owner) {
  const double width = 640, height = 480;
  ui::GraphicsContext context({width, height}, 1, true);
  context.setFillColor(scene.wall);
  context.beginPath();
  context.addRect({0, 0, width, height});
  context.fillPath();
  context.setFillColor(scene.board);
  context.beginPath();
  context.addRect({120, 60, 400, 180});
  context.fillPath();
  // The caption moves 20 points right per photo, starting at x 150, 170 and 190.
  context.drawText(scene.caption, ui::Point{150.0 + 20 * index, 120}, ui::Font::boldSystemFont(48),
                   ui::Color::whiteColor());
  context.setFillColor(ui::Color::rgb255(170, 120, 70));
  for (int desk = 0; desk < 4; ++desk) {
    context.beginPath();
    // Desks are 110 wide and start every 150 points, at 40, 190, 340 and 490, so the last one ends
    // at 600, inside the 640 wide picture. A fifth would run over the edge.
    context.addRect({40.0 + desk * 150, 330, 110, 50});
    context.fillPath();
  }
  context.drawText(owner, ui::Point{24, 420}, ui::Font::systemFont(24), ui::Color::rgb255(40, 40, 40));
  return context.makeImage();
}

}  // namespace

rt::Status DemoPhotoAlbums::fillIfMissing(const std::string& home, const std::string& owner) {
  const auto albums = std::filesystem::path(home) / "Media" / "Albums";
  std::error_code ec;
  // The folder's mere presence counts, whatever it holds, so albums the user has emptied are not
  // filled again.
  if (std::filesystem::exists(albums, ec)) return rt::Status();
  const auto classAlbum = albums / kClassAlbum;
  rt::Status made = rt::Files::createDirectories(classAlbum);
  if (made.ok()) made = rt::Files::createDirectories(albums / kEmptyAlbum);
  if (!made.ok())
    return rt::Status::Error("DemoPhotoAlbums", 1,
                             "cannot make " + albums.string() + ": " + std::generic_category().message(made.code()));
  for (int i = 0; i < kClassPhotos; ++i) {
    auto image = drawClassScene(kClassScenes[i], i, owner);
    if (!image) return rt::Status::Error("DemoPhotoAlbums", 2, "cannot draw a demo photo");
    auto bytes = image->jpegData(0.85);
    if (!bytes.ok()) return bytes.status();
    char name[32];
    // Zero padding keeps the names in order when sorted as text: IMG_0001.jpg to IMG_0003.jpg.
    std::snprintf(name, sizeof name, "IMG_%04d.jpg", i + 1);
    if (!rt::Files::writeAtomically(classAlbum / name, *bytes).ok())
      return rt::Status::Error("DemoPhotoAlbums", 3, "cannot write " + (classAlbum / name).string());
  }
  return rt::Status();
}

}  // namespace run

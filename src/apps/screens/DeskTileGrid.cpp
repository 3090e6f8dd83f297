/*
 * Computes the geometry of the desk's tile grids, builds the tiles and animates the gap shut after
 * a removal. gridHeight() and makeTile() share tileSide() and the same row step, so a change to
 * one spacing has to be made in both. A tile's tag is its place in the grid, and slideTilesBack()
 * relies on it.
 */
#include "apps/screens/DeskTileGrid.h"

#include <cmath>

#include "apps/desk/People.h"
#include "apps/screens/desk/SVMDAppCustrom.h"
#include "common/photo/SVPhotoView.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/ui/graphics/Image.h"

namespace desk {

namespace {

// A tile's side: four tiles and five 5-point gaps across the screen.
double tileSide(double width) { return (width - 25) / 4; }

}  // namespace

// A row takes the tile side plus 30 points, and a started row counts in full. At width 320 the
// side is 73.75, so 5 tiles need 2 rows: 103.75 * 2 + 10 = 217.5.
double gridHeight(std::size_t count, double width) {
  return (tileSide(width) + 30) * std::ceil(static_cast<double>(count) / 4) + 10;
}

std::shared_ptr<SVMDAppCustrom> makeTile(const People& entry, std::size_t index, double width) {
  const double a = tileSide(width);
  // The column is index % 4 and the row index / 4. At width 320, index 5 sits at x = 5 + 78.75 =
  // 83.75 and y = 10 + 103.75 = 113.75. The tile is a + 20 high in a row step of a + 30, leaving
  // 10 points between rows.
  auto tile = ui::View::make<SVMDAppCustrom>(ui::RectMake(5 + (a + 5) * static_cast<double>(index % 4),
                                                          10 + (a + 30) * std::floor(static_cast<double>(index / 4)),
                                                          a, a + 20));
  tile->canEidt = entry.usable;
  tile->deleteButton()->setHidden(true);
  tile->setTag(static_cast<long>(index));
  tile->appTitle()->setText(entry.appName);
  tile->appIcon()->setClipsToBounds(true);
  tile->appIcon()->layer().setCornerRadius(0);
  if (!entry.normalImage.empty()) {
    tile->appIcon()->setImage(ui::Image::named(entry.normalImage));
  } else {
    tile->appIcon()->setImage(ui::Image::named("appCenter_defaultIcon.png"));
    if (!entry.icon.empty()) {
      auto picture = ui::View::make<SVPhotoView>(tile->appIcon()->bounds());
      // The picture covers the icon, so it must let touches through for the icon to receive them.
      picture->setUserInteractionEnabled(false);
      picture->getImageWithURL(rt::percentEscape(entry.icon, rt::kUrlLegalCharacters));
      tile->appIcon()->addSubview(picture);
    }
  }
  return tile;
}

void slideTilesBack(const std::vector<std::shared_ptr<SVMDAppCustrom>>& tiles, std::size_t index,
                    const ui::Rect& removedFrame) {
  ui::Rect previous = removedFrame;
  for (const auto& moving : tiles) {
    // Expects tags already renumbered after the removal and tiles in ascending order, since each
    // target is the frame of the tile handled just before.
    if (static_cast<std::size_t>(moving->tag()) < index) continue;
    const ui::Rect own = moving->frame();
    std::weak_ptr<ui::View> weakTile = moving;
    ui::View::animateWithDuration(0.25, [weakTile, previous] {
      if (auto alive = weakTile.lock()) alive->setFrame(previous);
    });
    // Uses the frame read before the animation began; reading it afterwards could give the tile's
    // new place.
    previous = own;
  }
}

}  // namespace desk

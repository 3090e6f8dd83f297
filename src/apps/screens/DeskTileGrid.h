#pragma once

// The layout of the study desk's tile grids: four tiles a row under the
// screen's width, the height a grid of so many tiles needs, a tile made for a
// desk entry, and the slide of the tiles after a removed one. Plain
// functions; main thread only.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ui/geometry/Geometry.h"

class People;
class SVMDAppCustrom;

namespace desk {

// The height a grid of `count` tiles needs on a screen `width` wide.
double gridHeight(std::size_t count, double width);

// The tile of `entry` at place `index` (its tag), delete button hidden, its
// icon the stored image, else the default icon with the entry's picture
// loaded over it.
std::shared_ptr<SVMDAppCustrom> makeTile(const People& entry, std::size_t index, double width);

// Each tile from place `index` on (by tag) slides into the frame of the one
// before it, the first into `removedFrame`.
void slideTilesBack(const std::vector<std::shared_ptr<SVMDAppCustrom>>& tiles, std::size_t index,
                    const ui::Rect& removedFrame);

}  // namespace desk

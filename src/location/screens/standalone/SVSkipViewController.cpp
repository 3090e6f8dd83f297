/*
 * Lays out three image views and asks the map image cache for the same location's picture in each.
 */
#include "location/screens/standalone/SVSkipViewController.h"

#include "location/MapImageCache.h"

void SVSkipViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  const rt::Json location = {{"latitude", 23.56454545545}, {"longitude", 113.56454545545}, {"userId", "100200"}};
  for (int index = 0; index < 3; ++index) {
    // The step of 170 leaves 10 points between pictures 160 high: their tops are at 70, 240 and
    // 410.
    auto picture = ui::View::make<ui::ImageView>(ui::RectMake(10, 170 * index + 70, 300, 160));
    picture->setBackgroundColor(ui::Color::lightGray());
    view()->addSubview(picture);
    MapImageCache::setMapIMageWithInfo(picture, location, nullptr);
    pictures_.push_back(picture);
  }
}

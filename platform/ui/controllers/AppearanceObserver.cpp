#include "platform/ui/controllers/AppearanceObserver.h"

#include <utility>

namespace ui {
namespace {

AppearanceObserver& observer() {
  static AppearanceObserver installed;
  return installed;
}

}  // namespace

void setAppearanceObserver(AppearanceObserver replacement) { observer() = std::move(replacement); }

void announceAppearing(const ViewController& controller) {
  // A copy: the observer may replace itself.
  if (const auto current = observer()) current(controller);
}

}  // namespace ui

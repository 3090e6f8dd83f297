#pragma once

// Screen: the device's screen as screens see it: its bounds in points (320 by
// 568 unless a test chooses the 480-point screen), its scale (2 pixels per
// point) and the application frame below the 20-point status bar.
// mainScreen() is a process-wide singleton; tests may change its size and
// scale, and every reset puts the defaults back. Main thread only.

#include "platform/ui/geometry/Geometry.h"

namespace ui {

class Screen {
 public:
  static constexpr Size kDefaultSize{320, 568};
  static constexpr Size kShortSize{320, 480};
  static constexpr double kDefaultScale = 2;
  static constexpr double kStatusBarHeight = 20;

  static Screen& mainScreen();

  Rect bounds() const { return Rect{PointZero, size_}; }
  // Tests choose kShortSize or another size; a size <= 0 is ignored.
  void setSize(Size size);
  double scale() const { return scale_; }
  void setScale(double scale);
  // The bounds without the status bar at the top.
  Rect applicationFrame() const;
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }

 private:
  void restoreDefaults();

  Size size_ = kDefaultSize;
  double scale_ = kDefaultScale;
  bool statusBarHidden_ = false;
};

}  // namespace ui

#pragma once

// SVFDUtil: class-method helpers shared by the feature screens: colours from
// 0-255 components, one-colour images, image fitting and scaling, UUIDs,
// relative time texts, the notification object of the friend-zone requests
// and frame setters. Stateless; the image and time helpers are safe on any
// thread, the frame setters main thread only. Nothing fails: a missing image
// gives nullptr back.

#include <cstdint>
#include <memory>
#include <string>

#include "common/helpers/FZUserInfo.h"
#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Color.h"

namespace ui {
class View;
}

class SVFDUtil {
 public:
  // A frame setter leaves a dimension given as this value (or more) as it is.
  static constexpr double kKeep = 3.4028235e38;

  // red/255, green/255, blue/255 and alpha (the colour itself keeps 0..1).
  static ui::Color getColor(int r, int g, int b, double a);
  // A 1 x 1 image (scale 1) of the colour.
  static std::shared_ptr<ui::Image> getImageByColor(const ui::Color& color);
  // A 1 x 2 image (scale 1): the upper pixel transparent, the lower the colour.
  static std::shared_ptr<ui::Image> getImageByColor2px(const ui::Color& color);
  // The image cropped around its middle to fill `size` (drawn opaque at the
  // main screen's scale); a zero height gives the image back, equal ratios too.
  static std::shared_ptr<ui::Image> imageZoomNarrow(const std::shared_ptr<ui::Image>& image, ui::Size size);
  // The image drawn to exactly `size` (stretched), unless it already has that
  // size in pixels at the main screen's scale. Medium quality halves a large
  // reduction first, for a fraction of the default filter's cost.
  static std::shared_ptr<ui::Image> scaleImage(const std::shared_ptr<ui::Image>& image, ui::Size size,
                                               ui::InterpolationQuality quality = ui::InterpolationQuality::Default);
  static std::string getUUID();
  // Relative time of a stamp in milliseconds since 1970: "刚刚", "%d分钟前",
  // "今天HH:mm", "昨天HH:mm", "前天HH:mm" or "MM-dd HH:mm".
  static std::string getDate(std::int64_t milliseconds);
  // The same for a stamp in seconds.
  static std::string getDate1(std::int64_t seconds);
  static std::shared_ptr<FZUserInfo> makeFZUserInfo(int type, std::shared_ptr<rt::Object> reqParentModel,
                                                    std::shared_ptr<rt::Object> reqModel,
                                                    std::shared_ptr<rt::Object> resModel);
  static void setViewSize(const std::shared_ptr<ui::View>& view, double width, double height);
  static void setViewOrigin(const std::shared_ptr<ui::View>& view, double x, double y);
};

#pragma once

// The camera screen ("CameraViewController") that the recent list, the input
// bar and the drawing screen present by class name, and the results it
// reports: the receiver dismisses it. Main thread only.

#include <memory>

#include "platform/ui/controllers/ScreenName.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/graphics/Image.h"

// Results of the camera screen: a photo taken (with the device orientation
// it was taken in) or one picked from the library.
class CameraDelgate {
 public:
  virtual ~CameraDelgate() = default;
  virtual void captureFinish(ui::ViewController& camera, const std::shared_ptr<ui::Image>& image,
                             int orientation) = 0;
  virtual void didFinishedPickUpWithCameraViewController(ui::ViewController& camera,
                                                         const std::shared_ptr<ui::Image>& image) = 0;
};

class CameraScreenInputs {
 public:
  static constexpr const char* kClassName = "CameraViewController";
  static inline const ui::ScreenName<CameraScreenInputs> kScreen{kClassName};
  virtual ~CameraScreenInputs() = default;

  std::weak_ptr<CameraDelgate> delegate;
};

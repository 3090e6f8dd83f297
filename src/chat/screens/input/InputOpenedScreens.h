#pragma once

// Screens of later areas that the chat input bar opens by class name through
// rt::ClassRegistry: the camera screen and the favourites. The class
// registered under each name derives from ui::ViewController and from the
// matching inputs, through which the bar hands over its arguments. Nothing
// opens while no such class is registered. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/graphics/Image.h"

// Results of the camera screen; the receiver dismisses it.
class CameraDelgate {
 public:
  virtual ~CameraDelgate() = default;
  virtual void captureFinish(ui::ViewController& camera, const std::shared_ptr<ui::Image>& image,
                             int orientation) = 0;
  virtual void didFinishedPickUpWithCameraViewController(ui::ViewController& camera,
                                                         const std::shared_ptr<ui::Image>& image) = 0;
};

// "CameraViewController", presented with its delegate (and the title "泰思科"
// as the controller's own title).
class CameraScreenInputs {
 public:
  static constexpr const char* kClassName = "CameraViewController";
  virtual ~CameraScreenInputs() = default;

  std::weak_ptr<CameraDelgate> delegate;
};

// "QVStoreViewController", the favourites; type 0 sends a favourite into the
// conversation it was opened from.
class FavoritesScreenInputs {
 public:
  static constexpr const char* kClassName = "QVStoreViewController";
  virtual ~FavoritesScreenInputs() = default;

  int type = 0;
};

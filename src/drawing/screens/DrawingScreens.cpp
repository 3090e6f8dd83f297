/*
 * Ties two class names to factories for the graffiti and camera view controllers. Registering
 * builds no screen; each call of a factory makes a new one.
 */
#include "drawing/screens/DrawingScreens.h"

#include "drawing/screens/SVGraffitiViewController.h"
#include "drawing/screens/camera/CameraViewController.h"
#include "platform/runtime/core/Object.h"

void installDrawingScreens() {
  rt::ClassRegistry::shared().registerClass(GraffitiScreenInputs::kClassName, [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVGraffitiViewController>());
  });
  rt::ClassRegistry::shared().registerClass(CameraScreenInputs::kClassName, [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<CameraViewController>());
  });
}

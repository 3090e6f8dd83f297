#pragma once

// CamaraManager: runs the camera behind one camera screen (each screen makes
// its own): the access question, a capture session with the back camera, a
// still with the chosen flash mode cropped by the digital zoom, focus and
// exposure at a tapped point (back to continuous on the centre once the
// scene changes), the zoom (1 to a fifth of the crop limit), the switch
// between back and front camera, and the photo album in place of the camera.
// Results go to its delegate on the main queue.
//
// The flash mode starts as the back camera's own, the mode the flash panel
// shows; the scene-change observer follows the camera in use; an access
// granted after the screen appeared is told to the delegate, so the screen
// can start the camera then. A camera running when the application goes to
// the background stops, and starts again when it comes back. Main thread only.

#include <memory>

#include "platform/camera/CameraDevice.h"
#include "platform/camera/CaptureSession.h"
#include "platform/ui/geometry/Geometry.h"

namespace ui {
class Image;
}
class CameraPreviewView;

class CamaraManagerDelegate {
 public:
  virtual ~CamaraManagerDelegate() = default;
  virtual void setupSessionFinish() {}
  virtual void changCamaraPositionFinish() {}
  virtual void captureFinishWithImage(const std::shared_ptr<ui::Image>& image, int orientation) = 0;
  virtual void didFinishedPickUpImage(const std::shared_ptr<ui::Image>& image) = 0;
  // The user answered the access question.
  virtual void deviceAuthorizationChanged(bool /*authorized*/) {}
};

class CamaraManager : public std::enable_shared_from_this<CamaraManager> {
 public:
  static constexpr int kPortrait = 1;
  static constexpr const char* kRefusedMessage = "照相机不可用，可能在‘隐私->照片’中未授权";

  ~CamaraManager();

  void setPreviewView(std::weak_ptr<CameraPreviewView> preview) { preview_ = std::move(preview); }
  void setDelegate(std::weak_ptr<CamaraManagerDelegate> delegate) { delegate_ = std::move(delegate); }
  // Asks for access and builds the session (not started).
  void setupSession();
  bool deviceAuthorized() const { return deviceAuthorized_; }
  const std::shared_ptr<camera::CaptureSession>& session() const { return session_; }

  int flashMode() const { return flashMode_; }
  void setFlashMode(int mode) { flashMode_ = mode; }
  void snapStillImage();
  void changCameraPosition();
  // `point` in the preview's coordinates.
  void focusAndExposeAt(ui::Point point);
  void setVideoScale(double scale, double beginGestureScale);
  void recoverVideoScale();
  double effectiveScale() const { return effectiveScale_; }
  void showAlbum();
  // The camera in use.
  std::shared_ptr<camera::CameraDevice> device() const;

 private:
  void focus(int focusMode, int exposeMode, double x, double y, bool monitor);
  void observe(const std::shared_ptr<camera::CameraDevice>& device);
  void showPreview(const std::shared_ptr<ui::Image>& frame);
  void observeApplication();

  std::weak_ptr<CameraPreviewView> preview_;
  std::weak_ptr<CamaraManagerDelegate> delegate_;
  std::shared_ptr<camera::CaptureSession> session_;
  std::shared_ptr<camera::CameraDevice> observed_;
  bool deviceAuthorized_ = false;
  // Stopped by the move to the background, to start again on return.
  bool pausedInBackground_ = false;
  int flashMode_ = camera::CameraDevice::kFlashOff;
  double effectiveScale_ = 1;
};

#pragma once

// CameraViewController: the full-screen camera. A live preview (tap to focus,
// pinch to zoom) under a half-transparent top bar (flash panel, title, camera
// switch) and bottom bar (album, shutter, cancel). The photo taken or picked
// goes to the opener's CameraDelgate, which dismisses the screen; cancel
// dismisses it without telling anyone. Its CamaraManager runs the camera
// while the screen is shown and access is granted; without access the
// shutter is disabled until the user grants it (then the camera starts).
// Presented modally; the title is set before the view loads. Main thread only.

#include <memory>
#include <string>

#include "common/navigation/CameraScreenInputs.h"
#include "drawing/screens/camera/CamaraManager.h"
#include "drawing/screens/camera/CameraBottomView.h"
#include "drawing/screens/camera/CameraPreviewView.h"
#include "drawing/screens/camera/CameraTopView.h"
#include "platform/ui/controllers/ViewController.h"

class CameraViewController : public ui::ViewController,
                             public CameraScreenInputs,
                             public CameraPreviewDelegate,
                             public CamaraManagerDelegate,
                             public CameraTopViewDelegate,
                             public CameraBottomViewDelegate {
 public:
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  bool prefersStatusBarHidden() const override { return true; }

  void startCamera();

  // CameraPreviewDelegate.
  void setVideoScale(double scale, double beginGestureScale) override;
  void focusAndExpose(ui::Point point) override;
  // CamaraManagerDelegate.
  void captureFinishWithImage(const std::shared_ptr<ui::Image>& image, int orientation) override;
  void didFinishedPickUpImage(const std::shared_ptr<ui::Image>& image) override;
  void deviceAuthorizationChanged(bool authorized) override;
  // CameraTopViewDelegate.
  void changeFlashMode(int mode) override;
  void changCameraPosition() override;
  // CameraBottomViewDelegate.
  void takePhoto() override;
  void showAlbum() override;
  void backTo() override;

  const std::shared_ptr<CamaraManager>& camaraManager() const { return camaraManager_; }
  const std::shared_ptr<CameraPreviewView>& previewView() const { return previewView_; }
  const std::shared_ptr<CameraTopView>& topView() const { return topView_; }
  const std::shared_ptr<CameraBottomView>& bottomView() const { return bottomView_; }

 private:
  std::shared_ptr<CameraViewController> self();
  void stopSession();

  std::shared_ptr<CamaraManager> camaraManager_;
  std::shared_ptr<CameraPreviewView> previewView_;
  std::shared_ptr<CameraTopView> topView_;
  std::shared_ptr<CameraBottomView> bottomView_;
  bool appeared_ = false;
};

#pragma once

// CameraTopView: the camera screen's top bar: the flash panel at the left,
// the title in the middle (hidden while the panel is folded out) and the
// camera switch at the right, all in the lowest 30 points. It reports the
// flash mode each time the panel folds back, and the switch. Main thread only.

#include <memory>
#include <string>

#include "drawing/screens/camera/SVCamereFlashAjusetView.h"
#include "platform/ui/views/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class CameraTopViewDelegate {
 public:
  virtual ~CameraTopViewDelegate() = default;
  virtual void changeFlashMode(int mode) = 0;
  virtual void changCameraPosition() = 0;
};

class CameraTopView : public ui::View, public SVCamereFlashAjusetViewDeelgate {
 public:
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "CameraTopView"; }

  void setDelegate(std::weak_ptr<CameraTopViewDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<SVCamereFlashAjusetView>& flash() const { return flash_; }
  const std::shared_ptr<ui::Button>& toggleCameraBtn() const { return toggleCameraBtn_; }

  void camereFlashAjusetViewShowSwitchPan(SVCamereFlashAjusetView& panel) override;
  void camereFlashAjusetViewHiddenSwitchPan(SVCamereFlashAjusetView& panel) override;

 private:
  std::weak_ptr<CameraTopViewDelegate> delegate_;
  std::shared_ptr<SVCamereFlashAjusetView> flash_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Button> toggleCameraBtn_;
};

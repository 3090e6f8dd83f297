#pragma once

// SVCamereFlashAjusetView: the camera's flash panel. Folded it shows one
// button, the flash icon with the current mode's title ("关闭" off 0, "打开"
// on 1, "自动" auto 2); a tap folds it out (196 points wide) with the two other
// modes beside it; a choice sets the back camera's flash mode and folds back
// with it, a tap on the main button folds back without one. The panel is
// hidden when the back camera has no flash. The delegate hears the folding
// out and the folding back (after which currentFlashMode holds the mode in
// force). Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/views/View.h"

namespace ui {
class Button;
}
class SVCamereFlashAjusetView;

class SVCamereFlashAjusetViewDeelgate {
 public:
  virtual ~SVCamereFlashAjusetViewDeelgate() = default;
  virtual void camereFlashAjusetViewShowSwitchPan(SVCamereFlashAjusetView& panel) = 0;
  virtual void camereFlashAjusetViewHiddenSwitchPan(SVCamereFlashAjusetView& panel) = 0;
};

class SVCamereFlashAjusetView : public ui::View {
 public:
  static constexpr double kOpenWidth = 196;
  static constexpr double kAnimation = 0.2;
  static constexpr int kNoChoice = 10;

  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVCamereFlashAjusetView"; }

  static std::string titleOf(int mode);
  int currentFlashMode() const { return currentFlashMode_; }
  bool isOpen() const { return frame().size.width > normalFrame_.size.width; }
  void setDelegate(std::weak_ptr<SVCamereFlashAjusetViewDeelgate> delegate) { delegate_ = std::move(delegate); }

  void flashImageButtonClick();
  void switchButtonAction(int mode);
  const std::shared_ptr<ui::Button>& mainButton() const { return buttonOfFlashImage_; }
  // The choice button of `mode`.
  std::shared_ptr<ui::Button> choice(int mode) const;

 private:
  void showSwitchPan();
  void hidenSwitchPanWithTag(int tag);

  ui::Rect normalFrame_;
  int currentFlashMode_ = 0;
  std::weak_ptr<SVCamereFlashAjusetViewDeelgate> delegate_;
  std::shared_ptr<ui::Button> buttonOfFlashImage_;
  std::shared_ptr<ui::View> switchPanView_;
  std::vector<std::shared_ptr<ui::Button>> choices_;
};

#pragma once

// SVCustomAlertView: the application's own alert box: a veil over the whole
// key window (black at alpha 0.4) with a centred box holding an optional
// title, an optional message, an optional caller's view below the message
// and a row of buttons, shown with a springy scale and removed with a
// shrinking one. A pressed button tells the delegate its index, then the
// alert removes itself after the 0.4 s removal animation (the end of an
// animation comes on the next turn of the main queue). A tap on the veil
// does nothing.
//
// The alert shows itself when made; the key window owns it until it removes
// itself (with no key window it is made but shown nowhere). The delegate is
// held weakly. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVCustomAlertView;

class SVCustomAlertViewDelegate {
 public:
  virtual ~SVCustomAlertViewDelegate() = default;
  virtual void svCustomAlertView(SVCustomAlertView& alert, int ClickButtonWithIndex) = 0;
};

class SVCustomAlertView : public ui::View {
 public:
  static constexpr double kShowSeconds = 0.5;
  static constexpr double kRemoveSeconds = 0.4;

  // A keyframe animation of the box's "transform" scale, as the alert asked
  // for it (the view layer applies no keyframes; the last value stands).
  struct ScaleKeyframes {
    std::vector<double> scales;
    std::vector<double> keyTimes;
    double duration = 0;
    bool removedOnCompletion = true;
  };

  static std::shared_ptr<SVCustomAlertView> create(const std::optional<std::string>& title,
                                                   const std::optional<std::string>& message,
                                                   const std::shared_ptr<ui::View>& customMessageView,
                                                   const std::shared_ptr<SVCustomAlertViewDelegate>& delegate,
                                                   const std::vector<std::string>& buttonTitles);
  std::string className() const override { return "SVCustomAlertView"; }

  const std::shared_ptr<ui::View>& alertView() const { return alertView_; }
  const std::shared_ptr<ui::ImageView>& backgroundView() const { return backgroundView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }
  const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
  const ScaleKeyframes& lastKeyframes() const { return lastKeyframes_; }

  void clickButton(ui::Button& button);
  void showAnimationWithView(const std::shared_ptr<ui::View>& view, double duration);
  void removeAnimationwithView(const std::shared_ptr<ui::View>& view, double duration);

 private:
  void build(const std::optional<std::string>& title, const std::optional<std::string>& message,
             const std::shared_ptr<ui::View>& customMessageView, const std::vector<std::string>& buttonTitles);

  std::weak_ptr<SVCustomAlertViewDelegate> alertDelegate_;
  std::shared_ptr<ui::View> alertView_;
  std::shared_ptr<ui::ImageView> backgroundView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> messageLabel_;
  std::vector<std::shared_ptr<ui::Button>> buttons_;
  ScaleKeyframes lastKeyframes_;
};

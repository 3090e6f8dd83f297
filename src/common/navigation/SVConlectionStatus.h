#pragma once

// SVConlectionStatus: the IM connection state shown at the left of a
// navigation bar (80 x 12 at (15, 17)): a 10-point icon and a short bold text.
// Connecting (any status but 0 and 2) spins the icon "tcp_YES@2x.png" once a
// second beside "正在连接..."; no network (0) shows the still "tcp_NO@2x.png"
// with "无网络"; connected (2) hides both.
//
// Made with make<SVConlectionStatus>(frame) by the bar helpers; owned by its
// bar button item. Main thread only; nothing fails.

#include <memory>
#include <string>

#include "common/navigation/LayerAnimation.h"
#include "platform/runtime/core/Json.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"

class SVConlectionStatus : public ui::View {
 public:
  static constexpr const char* kRotationKey = "animation";
  static constexpr const char* kOpacityKey = "opacity";
  static constexpr const char* kConnectingText = "正在连接...";
  static constexpr const char* kNoNetworkText = "无网络";

  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVConlectionStatus"; }

  // The status as a number or numeric text; the context is not shown.
  void setLinkStatus(const rt::Json& status, const std::string& context);

  // The fading animation of 1 to 0 and back, for `duration` seconds, without end.
  static LayerAnimation opacityForever_Animation(double duration);
  // The icon's spin: 2 pi about z over 1 s, cumulative, without end.
  static LayerAnimation rotationAnimation();

  const std::shared_ptr<ui::ImageView>& imageViewBgImg() const { return imageViewBgImg_; }
  const std::shared_ptr<ui::Label>& lableContent() const { return lableContent_; }
  const LayerAnimations& iconAnimations() const { return iconAnimations_; }
  const LayerAnimations& labelAnimations() const { return labelAnimations_; }

 protected:
  // The text's colour and size differ between the two views of the family.
  virtual void styleLabel(ui::Label& label);
  void showConnecting(const std::string& imageName, const std::string& text);
  void showStill(const std::string& imageName, const std::string& text);
  void setShown(bool shown);

  std::shared_ptr<ui::ImageView> imageViewBgImg_;
  std::shared_ptr<ui::Label> lableContent_;
  LayerAnimations iconAnimations_;
  LayerAnimations labelAnimations_;
};

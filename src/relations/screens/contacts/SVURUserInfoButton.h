#pragma once

// SVURUserInfoButton: an avatar (58 x 58) with a name under it. The
// chosen-members strip uses it at 40 x 40 with no name; member grids show the
// name. The avatar shows the default head until an address is given, then
// the picture fetched from it (AvatarImage); the address is kept (avatarURL).
//
// Made with ui::View::make<SVURUserInfoButton>(frame); main thread only.

#include <memory>
#include <string>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVURUserInfoButton : public ui::Button {
 public:
  static constexpr const char* kDefaultAvatar = "svfz_icon_header";

  std::string className() const override { return "SVURUserInfoButton"; }
  void initWithFrame(const ui::Rect& frame) override;

  const std::shared_ptr<ui::ImageView>& iconImage() const { return iconImage_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  // The address the avatar loads from; "" when none.
  const std::string& avatarURL() const { return avatarURL_; }
  void setAvatarURL(std::string url);

 private:
  std::shared_ptr<ui::ImageView> iconImage_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::string avatarURL_;
};

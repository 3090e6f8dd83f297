#pragma once

// SVMDAppCustrom: one study-desk tile: the entry's icon, its name under it,
// a delete button for edit mode (hidden otherwise) and an unread badge. The
// tile acts on nothing itself: a tap on the icon posts
// "svhomeAndSchoolClickAppButton" with the icon view as object, a tap on the
// delete button "svhomeAndSchoolClickAppDeleteButton" with the button; the
// desk reads the entry's index from the object's tag and the grid as the
// superview of the object's superview.
//
// Made with ui::View::make<SVMDAppCustrom>(frame); owned by its grid. Main
// thread only.

#include <memory>

#include "common/navigation/LayerAnimation.h"
#include "common/widgets/SVBadgeView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVMDAppCustrom : public ui::View {
 public:
  static constexpr const char* kClickAppButton = "svhomeAndSchoolClickAppButton";
  static constexpr const char* kClickAppDeleteButton = "svhomeAndSchoolClickAppDeleteButton";

  std::string className() const override { return "SVMDAppCustrom"; }
  void initWithFrame(const ui::Rect& frame) override;

  // The tile's tag, also given to the icon, the delete button and the title.
  void setTag(long tag);

  const std::shared_ptr<ui::ImageView>& appIcon() const { return appIcon_; }
  const std::shared_ptr<ui::Label>& appTitle() const { return appTitle_; }
  const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }
  const std::shared_ptr<SVBadgeView>& bageView() const { return bageView_; }
  // The entry's usable value: 1 cannot be removed.
  int canEidt = 0;
  // The animations on the tile's layer (the edit mode's shaking).
  LayerAnimations& animations() { return animations_; }
  const LayerAnimations& animations() const { return animations_; }

 private:
  void iconTapped();
  void deleteTapped();

  std::shared_ptr<ui::ImageView> appIcon_;
  std::shared_ptr<ui::Label> appTitle_;
  std::shared_ptr<ui::Button> deleteButton_;
  std::shared_ptr<SVBadgeView> bageView_;
  LayerAnimations animations_;
};

#pragma once

// SVFZTapAssetView: the overlay over one picker item that takes the tick.
// A tap on an item that is not disabled asks the delegate (shouldTap; yes
// without a delegate), flips `selected` when ticking is allowed or the item
// was ticked, and reports the new state (touchSelect). Its looks: disabled,
// white at 0.9 and no check mark; selected, white at 0.3 and the check mark
// 5 points from the right and 7 from the top; else clear.
//
// Owned by its SVFZAssetView; the delegate is held weakly. Main thread only.

#include <memory>

#include "platform/ui/views/View.h"

namespace ui {
class ImageView;
}

class SVFZTapAssetViewDelegate {
 public:
  virtual ~SVFZTapAssetViewDelegate() = default;
  virtual void touchSelect(bool selected) = 0;
  virtual bool shouldTap() { return true; }
};

class SVFZTapAssetView : public ui::View {
 public:
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVFZTapAssetView"; }

  bool selected() const { return selected_; }
  void setSelected(bool selected);
  bool disabled() const { return disabled_; }
  void setDisabled(bool disabled);
  const std::shared_ptr<ui::ImageView>& selectView() const { return selectView_; }
  void setDelegate(const std::shared_ptr<SVFZTapAssetViewDelegate>& delegate) { delegate_ = delegate; }

  // A finger lifted on the overlay.
  void tapped();

 private:
  void showLooks();

  std::weak_ptr<SVFZTapAssetViewDelegate> delegate_;
  std::shared_ptr<ui::ImageView> selectView_;
  bool selected_ = false;
  bool disabled_ = false;
};

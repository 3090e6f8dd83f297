#pragma once

// CollectionViewCell: an item of a collection view: a content view for the
// item's subviews over an optional background view, and a selected
// background view shown while selected or highlighted. Made by the factory
// registered for its reuse identifier (View::make<T>()); owned by the
// collection view while shown or queued. Main thread only.

#include <memory>

#include "platform/ui/scroll/CollectionReusableView.h"

namespace ui {

class CollectionViewCell : public CollectionReusableView {
 public:
  void initWithFrame(const Rect& frame) override;
  std::string className() const override { return "CollectionViewCell"; }

  const std::shared_ptr<View>& contentView() const { return contentView_; }
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(const std::shared_ptr<View>& view);
  const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(const std::shared_ptr<View>& view);

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);

  // Clears selection and highlight; subclasses call it first.
  void prepareForReuse() override;
  void layoutSubviews() override;

 private:
  void updateSelectedBackground();

  std::shared_ptr<View> contentView_;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> selectedBackgroundView_;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace ui

#pragma once

// OverLayView: a view that lets its delegate decide which view a touch on it
// reaches. With no delegate no view is hit, so touches pass through to the
// views below. The delegate is held weakly. Main thread only.

#include <memory>

#include "platform/ui/views/View.h"

class OverLayView;

class OverLayViewDelegate {
 public:
  virtual ~OverLayViewDelegate() = default;
  // The view that receives a touch at `point` (in the overlay's space), or nullptr.
  virtual std::shared_ptr<ui::View> overLayView(OverLayView& view, ui::Point point,
                                                const std::shared_ptr<ui::Event>& event) = 0;
};

class OverLayView : public ui::View {
 public:
  std::string className() const override { return "OverLayView"; }
  std::shared_ptr<OverLayViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<OverLayViewDelegate>& delegate) { delegate_ = delegate; }
  std::shared_ptr<ui::View> hitTest(ui::Point point, const std::shared_ptr<ui::Event>& event = nullptr) override;

 private:
  std::weak_ptr<OverLayViewDelegate> delegate_;
};

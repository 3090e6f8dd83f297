#pragma once

// ContainerView: the root view of a container controller (navigation, tab
// bar, page view controllers). Each layout pass, which follows any change of
// its size, runs the handler its controller installed, so the controller
// places its bars and its children's views again. Owned by its controller;
// main thread only.

#include <functional>

#include "platform/ui/views/View.h"

namespace ui {

class ContainerView : public View {
 public:
  static std::shared_ptr<ContainerView> create(const Rect& frame, std::function<void()> layoutHandler);
  void layoutSubviews() override;

 private:
  std::function<void()> layoutHandler_;
};

}  // namespace ui

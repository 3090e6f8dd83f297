#pragma once

// SVURServicePageControllerDelegate: what a page of followed accounts tells
// the screen that shows it: which page came into view.
class SVURServicePageControllerDelegate {
 public:
  virtual ~SVURServicePageControllerDelegate() = default;
  virtual void scrollDidScrollToPage(int page) = 0;
};

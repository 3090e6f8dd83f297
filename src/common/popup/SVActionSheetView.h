#pragma once

// SVActionSheetView: a white sheet with a grid of icon buttons (three
// columns of 60 by 60 points, 90 apart, captions below) and a cancel button
// "取  消". A tap on an item tells the delegate its index; the sheet stays
// (the delegate hides it). Cancel slides the sheet out below the screen over
// 0.2 s; it stays in its superview.
//
// Items are pairs of an icon image name and a caption. Made with
// create(frame, items); the caller adds it to a view and moves it into
// sight; the delegate is held weakly. Main thread only.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

class SVActionSheetViewDelegate {
 public:
  virtual ~SVActionSheetViewDelegate() = default;
  virtual void sendbuttonClick(int index) = 0;
};

class SVActionSheetView : public ui::View {
 public:
  using Item = std::pair<std::string, std::string>;  // icon image name, caption

  static std::shared_ptr<SVActionSheetView> create(const ui::Rect& frame, const std::vector<Item>& items);
  virtual void initWithFrame(const ui::Rect& frame, const std::vector<Item>& items);
  std::string className() const override { return "SVActionSheetView"; }

  const std::vector<Item>& conArray() const { return conArray_; }
  std::shared_ptr<SVActionSheetViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SVActionSheetViewDelegate>& delegate) { delegate_ = delegate; }
  const std::vector<std::shared_ptr<ui::Button>>& itemButtons() const { return itemButtons_; }
  const std::vector<std::shared_ptr<ui::Label>>& captions() const { return captions_; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }

  void btnCliclofTag(ui::Button& button);
  void btnClicl();

 private:
  using ui::View::initWithFrame;
  void creatSudoku();

  std::vector<Item> conArray_;
  std::weak_ptr<SVActionSheetViewDelegate> delegate_;
  std::vector<std::shared_ptr<ui::Button>> itemButtons_;
  std::vector<std::shared_ptr<ui::Label>> captions_;
  std::shared_ptr<ui::Button> cancelButton_;
};

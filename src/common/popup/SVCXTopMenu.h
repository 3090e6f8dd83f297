#pragma once

// SVCXTopMenu: the drop-down menu that hangs below a navigation bar's
// right-hand button. Its view covers the screen (clear; a tap outside the
// rows dismisses it) and holds the box at the right edge: rows of 40 points
// (the last of two or more 45 in the icon menu, 33 in the text menu), 138
// points wide with icons (type 1) or 100 without, with separators between
// them. A row tap tells the delegate the row's index, then the menu
// dismisses (fades out over 0.2 s and leaves its superview).
//
// Items are JSON objects with "title" and, in the icon menu, "icon" (an
// image name). Made with ui::ViewController::make<SVCXTopMenu>(); the caller
// keeps it while shown; the delegate is held weakly. Main thread only;
// isShow may be read from any thread.

#include <atomic>
#include <memory>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "platform/runtime/core/Json.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

class SVCXTopMenuDelegate {
 public:
  virtual ~SVCXTopMenuDelegate() = default;
  virtual void onBtnTouch(int index) = 0;
};

class SVCXTopMenu : public SVUIViewController {
 public:
  static constexpr int kIconMenu = 1;

  std::string className() const override { return "SVCXTopMenu"; }
  void init() override;
  void viewDidLoad() override;

  const rt::Json& arrayText() const { return arrayText_; }
  // Drops the rows of an earlier list and keeps the new one.
  void setArrayText(const rt::Json& items);
  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  std::shared_ptr<SVCXTopMenuDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SVCXTopMenuDelegate>& delegate) { delegate_ = delegate; }
  bool isShow() const { return isShow_; }

  // Adds the menu to `view` with its top at point.y and builds the rows.
  void showInView(const std::shared_ptr<ui::View>& view, ui::Point point);
  void dismiss();
  // A row was tapped.
  void onBtnTouch(ui::Button& button);

  const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
  const std::shared_ptr<ui::ImageView>& backGroundView() const { return backGroundView_; }
  const std::vector<std::shared_ptr<ui::Button>>& btnArray() const { return btnArray_; }

 private:
  void createViews();
  void clearRows();

  rt::Json arrayText_ = rt::Json::array();
  int type_ = 0;
  std::weak_ptr<SVCXTopMenuDelegate> delegate_;
  std::atomic<bool> isShow_{false};
  std::shared_ptr<ui::View> contentView_;
  std::shared_ptr<ui::ImageView> backGroundView_;
  std::vector<std::shared_ptr<ui::Button>> btnArray_;
  std::vector<std::shared_ptr<ui::View>> separators_;
};

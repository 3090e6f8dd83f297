#pragma once

// ActionSheet: a set of choices that slides up over a view. Buttons made by
// create() are numbered: the destructive button first (index 0 when given),
// then the other buttons in order, then the cancel button last;
// addButtonWithTitle appends after them, and the cancel and destructive
// indices can be set afterwards. Shown sheets are kept among visibleSheets()
// with the view they were shown in, and drawn over that view's window (or the
// key window) as the platform draws them: a dimmed screen and, at its foot, a
// white box with the title (small, grey) over the buttons (the destructive one
// red), and the cancel button in a box of its own below. A touch on a button
// is tapButtonAtIndex; the dimmed screen takes every other touch.
//
// Delegate calls: show... tells willPresentActionSheet, then
// didPresentActionSheet on the next main-queue turn. A user's tap tells
// actionSheetClickedButtonAtIndex, then actionSheetWillDismissWithButtonIndex,
// leaves visibleSheets(), and actionSheetDidDismissWithButtonIndex follows
// (next turn when animated). Held by std::shared_ptr; the delegate and the
// view weakly. Main thread only. Out-of-range indices are refused.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/modal/ButtonList.h"
#include "platform/ui/views/View.h"

namespace ui {

class ActionSheet;

// Every operation is optional.
class ActionSheetDelegate {
 public:
  virtual ~ActionSheetDelegate() = default;
  virtual void actionSheetClickedButtonAtIndex(ActionSheet& /*sheet*/, long /*buttonIndex*/) {}
  virtual void actionSheetCancel(ActionSheet& /*sheet*/) {}
  virtual void willPresentActionSheet(ActionSheet& /*sheet*/) {}
  virtual void didPresentActionSheet(ActionSheet& /*sheet*/) {}
  virtual void actionSheetWillDismissWithButtonIndex(ActionSheet& /*sheet*/, long /*buttonIndex*/) {}
  virtual void actionSheetDidDismissWithButtonIndex(ActionSheet& /*sheet*/, long /*buttonIndex*/) {}
};

enum class ActionSheetStyle { Automatic = -1, Default = 0, BlackTranslucent = 1, BlackOpaque = 2 };

class ActionSheet : public View {
 public:
  // Empty titles mean no such button.
  static std::shared_ptr<ActionSheet> create(const std::string& title,
                                             const std::shared_ptr<ActionSheetDelegate>& delegate,
                                             const std::string& cancelButtonTitle,
                                             const std::string& destructiveButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles = {});
  virtual void initWithTitle(const std::string& title,
                             const std::shared_ptr<ActionSheetDelegate>& delegate,
                             const std::string& cancelButtonTitle,
                             const std::string& destructiveButtonTitle,
                             const std::vector<std::string>& otherButtonTitles);
  std::string className() const override { return "ActionSheet"; }

  static std::vector<std::shared_ptr<ActionSheet>> visibleSheets();
  static std::shared_ptr<ActionSheet> topVisibleSheet();

  std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ActionSheetDelegate>& delegate) { delegate_ = delegate; }
  const std::string& title() const { return title_; }
  void setTitle(const std::string& title) { title_ = title; }
  ActionSheetStyle actionSheetStyle() const { return style_; }
  void setActionSheetStyle(ActionSheetStyle style) { style_ = style; }

  long addButtonWithTitle(const std::string& title);
  std::string buttonTitleAtIndex(long index) const;
  long numberOfButtons() const { return buttons_.count(); }
  const std::vector<std::string>& buttonTitles() const { return buttons_.titles(); }
  long cancelButtonIndex() const { return cancelButtonIndex_; }
  void setCancelButtonIndex(long index);
  long destructiveButtonIndex() const { return destructiveButtonIndex_; }
  void setDestructiveButtonIndex(long index);
  long firstOtherButtonIndex() const;

  bool isVisible() const { return visible_; }
  // The view it was shown in (the tab bar's or toolbar's for those forms).
  std::shared_ptr<View> shownInView() const { return shownIn_.lock(); }
  void showInView(const std::shared_ptr<View>& view);
  void showFromTabBar(const std::shared_ptr<View>& tabBar) { showInView(tabBar); }
  void showFromToolbar(const std::shared_ptr<View>& toolbar) { showInView(toolbar); }
  void showFromRect(const Rect& rect, const std::shared_ptr<View>& view, bool animated);
  void dismissWithClickedButtonIndex(long buttonIndex, bool animated);
  bool tapButtonAtIndex(long buttonIndex);
  bool tapButtonWithTitle(const std::string& title);
  // The boxes (buttons and title, then cancel) while drawn over a window, in
  // the window's space; empty otherwise.
  Rect boxFrame() const;

 protected:
  std::string descriptionDetails() const override;

 private:
  std::shared_ptr<ActionSheet> self();
  void present(const std::shared_ptr<View>& view);
  void buildBoxes(const Rect& bounds);

  std::weak_ptr<ActionSheetDelegate> delegate_;
  std::string title_;
  ButtonList buttons_;
  long cancelButtonIndex_ = -1;
  long destructiveButtonIndex_ = -1;
  ActionSheetStyle style_ = ActionSheetStyle::Automatic;
  std::weak_ptr<View> shownIn_;
  bool visible_ = false;
  Rect boxFrame_;
};

}  // namespace ui

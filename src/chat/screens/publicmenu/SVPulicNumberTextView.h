#pragma once

// SVPulicNumberTextView: the menu bar of a public-account conversation, shown
// in place of the text input. A switch button (ChangeButton, the leftmost 43
// points) goes back to the keyboard; the strip beside it holds one button
// per top-level menu entry, (screen width - 43) / n wide, tagged 50000 + its
// index, with the entry's name centred and, for an entry with sub-entries,
// the indicator "zidingyi_ico.png" 10 points left of the name. Taps go to
// the delegate; the menu is read once, when the bar is made.
//
// Made with create(frame, chatType, account); owned by its superview; main
// thread only. The delegate is weak.

#include <memory>
#include <string>

#include "chat/publicmenu/SVPublicMenu.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "relations/model/SVModelPublic.h"

class SVPulicNumberTextViewDelegate {
 public:
  virtual ~SVPulicNumberTextViewDelegate() = default;
  virtual void PulicNumberTextViewDelegateclickChangeButton(ui::Button& button) = 0;
  virtual void PulicNumberTextViewDelegateClickMoreButton(ui::Button& button) = 0;
  // The input bar's other buttons; the menu bar never sends them.
  virtual void addMoreButtonClicked() {}
  virtual void faceButtonClicked() {}
  virtual void tskButtonClicked(int index) { (void)index; }
  virtual void luyingButtongClicked() {}
};

class SVPulicNumberTextView : public ui::View {
 public:
  static constexpr long kFirstEntryTag = 50000;
  static constexpr double kSwitchWidth = 43;
  static constexpr double kBarHeight = 45;

  static std::shared_ptr<SVPulicNumberTextView> create(
      const ui::Rect& frame, int chatType, const std::shared_ptr<SVModelPublic>& account);
  std::string className() const override { return "SVPulicNumberTextView"; }

  // The size of the text laid out in lines within `maxSize`.
  static ui::Size getSizeWithText(const std::string& text, const ui::Font& font, ui::Size maxSize);

  std::shared_ptr<ui::View> pulicNumberView;
  std::shared_ptr<ui::Button> ChangeButton;
  std::shared_ptr<SVModelPublic> publicModel;
  std::weak_ptr<SVPulicNumberTextViewDelegate> delegate;
  // The account's menu as the bar read it.
  const std::shared_ptr<SVPublicMenus>& menus() const { return menus_; }

  void clickChangeButton(ui::Button& button);
  void clickMoreOptionButton(ui::Button& button);

 private:
  void build(const std::shared_ptr<SVModelPublic>& account);

  std::shared_ptr<SVPublicMenus> menus_;
};

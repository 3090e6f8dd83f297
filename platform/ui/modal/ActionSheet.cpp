#include "platform/ui/modal/ActionSheet.h"

#include <sstream>

#include "platform/ui/modal/VisibleRegistry.h"

namespace ui {

std::shared_ptr<ActionSheet> ActionSheet::create(const std::string& title,
                                                 const std::shared_ptr<ActionSheetDelegate>& delegate,
                                                 const std::string& cancelButtonTitle,
                                                 const std::string& destructiveButtonTitle,
                                                 const std::vector<std::string>& otherButtonTitles) {
  auto sheet = std::make_shared<ActionSheet>();
  sheet->initWithTitle(title, delegate, cancelButtonTitle, destructiveButtonTitle, otherButtonTitles);
  return sheet;
}

void ActionSheet::initWithTitle(const std::string& title,
                                const std::shared_ptr<ActionSheetDelegate>& delegate,
                                const std::string& cancelButtonTitle,
                                const std::string& destructiveButtonTitle,
                                const std::vector<std::string>& otherButtonTitles) {
  initWithFrame({});
  title_ = title;
  delegate_ = delegate;
  if (!destructiveButtonTitle.empty()) destructiveButtonIndex_ = addButtonWithTitle(destructiveButtonTitle);
  for (const auto& other : otherButtonTitles) addButtonWithTitle(other);
  if (!cancelButtonTitle.empty()) cancelButtonIndex_ = addButtonWithTitle(cancelButtonTitle);
}

std::shared_ptr<ActionSheet> ActionSheet::self() {
  return sharedAs<ActionSheet>();
}

std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleSheets() {
  return VisibleRegistry<ActionSheet>::shared().items();
}

std::shared_ptr<ActionSheet> ActionSheet::topVisibleSheet() {
  const auto& items = VisibleRegistry<ActionSheet>::shared().items();
  return items.empty() ? nullptr : items.back();
}

long ActionSheet::addButtonWithTitle(const std::string& title) {
  return buttons_.add(title);
}

std::string ActionSheet::buttonTitleAtIndex(long index) const {
  return buttons_.titleAt(index);
}

void ActionSheet::setCancelButtonIndex(long index) {
  if (index == -1 || buttons_.contains(index)) cancelButtonIndex_ = index;
}

void ActionSheet::setDestructiveButtonIndex(long index) {
  if (index == -1 || buttons_.contains(index)) destructiveButtonIndex_ = index;
}

long ActionSheet::firstOtherButtonIndex() const {
  for (long i = 0; i < numberOfButtons(); ++i)
    if (i != cancelButtonIndex_ && i != destructiveButtonIndex_) return i;
  return -1;
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) { present(view); }

void ActionSheet::showFromRect(const Rect&, const std::shared_ptr<View>& view, bool) { present(view); }

void ActionSheet::present(const std::shared_ptr<View>& view) {
  auto me = self();
  if (!me || visible_) return;
  if (auto d = delegate()) d->willPresentActionSheet(*this);
  visible_ = true;
  shownIn_ = view;
  VisibleRegistry<ActionSheet>::shared().add(me);
  afterTransition(true, [weak = std::weak_ptr<ActionSheet>(me)] {
    auto sheet = weak.lock();
    if (!sheet || !sheet->visible_) return;
    if (auto d = sheet->delegate()) d->didPresentActionSheet(*sheet);
  });
}

void ActionSheet::dismissWithClickedButtonIndex(long buttonIndex, bool animated) {
  auto me = self();
  if (!me || !visible_) return;
  if (auto d = delegate()) d->actionSheetWillDismissWithButtonIndex(*this, buttonIndex);
  visible_ = false;
  VisibleRegistry<ActionSheet>::shared().remove(this);
  afterTransition(animated, [me, buttonIndex] {
    if (auto d = me->delegate()) d->actionSheetDidDismissWithButtonIndex(*me, buttonIndex);
  });
}

bool ActionSheet::tapButtonAtIndex(long buttonIndex) {
  auto me = self();
  if (!me || !visible_ || !buttons_.contains(buttonIndex)) return false;
  if (auto d = delegate()) d->actionSheetClickedButtonAtIndex(*this, buttonIndex);
  dismissWithClickedButtonIndex(buttonIndex, true);
  return true;
}

bool ActionSheet::tapButtonWithTitle(const std::string& title) {
  long index = buttons_.indexOf(title);
  return index >= 0 && tapButtonAtIndex(index);
}

std::string ActionSheet::descriptionDetails() const {
  std::ostringstream os;
  os << " title='" << title_ << "'" << buttons_.describe();
  return os.str();
}

}  // namespace ui

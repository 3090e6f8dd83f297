/*
 * Presents a list of choices at the foot of a window and reports the outcome to a delegate. The
 * initialiser fills buttons_, whose indices identify the buttons in the layout, in taps and in
 * delegate calls. present registers the sheet, builds its boxes and adds it to the window; a tap
 * goes through tapButtonAtIndex to dismissWithClickedButtonIndex, which undoes this. visible_
 * guards both ends: a shown sheet cannot be shown again, and a hidden one can be neither tapped
 * nor dismissed.
 */
#include "platform/ui/modal/ActionSheet.h"

#include <algorithm>
#include <sstream>

#include "platform/ui/modal/ModalStyle.h"
#include "platform/ui/modal/VisibleRegistry.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

namespace ui {

namespace {

// The margin serves as the gap to the window's edges, the gap between the two boxes and the
// title's side inset.
constexpr double kSheetMargin = 8;
constexpr double kSheetButtonHeight = 57;

}  // namespace

std::shared_ptr<ActionSheet> ActionSheet::create(const std::string& title,
                                                 const std::shared_ptr<ActionSheetDelegate>& delegate,
                                                 const std::string& cancelButtonTitle,
                                                 const std::string& destructiveButtonTitle,
                                                 const std::vector<std::string>& otherButtonTitles) {
  auto sheet = std::make_shared<ActionSheet>();
  sheet->initWithTitle(title, delegate, cancelButtonTitle, destructiveButtonTitle, otherButtonTitles);
  return sheet;
}

// The order of the adds fixes the indices: destructive "Delete", others "Copy" and "Move" and
// cancel "Cancel" become 0, 1, 2 and 3. An empty destructive or cancel title adds nothing and
// leaves that index at -1.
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

// Null when no sheet is showing; otherwise the last item of the registry.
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

// -1 means no cancel button; another index without a button is ignored and the old one kept. The
// boxes are built when the sheet is shown, so a later change does not move buttons already drawn.
void ActionSheet::setCancelButtonIndex(long index) {
  if (index == -1 || buttons_.contains(index)) cancelButtonIndex_ = index;
}

void ActionSheet::setDestructiveButtonIndex(long index) {
  if (index == -1 || buttons_.contains(index)) destructiveButtonIndex_ = index;
}

// With destructive 0 and cancel 3 this gives 1; -1 when there are no buttons besides those two.
long ActionSheet::firstOtherButtonIndex() const {
  for (long i = 0; i < numberOfButtons(); ++i)
    if (i != cancelButtonIndex_ && i != destructiveButtonIndex_) return i;
  return -1;
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) { present(view); }

// The rectangle and the animation flag have no effect; the sheet is laid out as in showInView.
void ActionSheet::showFromRect(const Rect&, const std::shared_ptr<View>& view, bool) { present(view); }

void ActionSheet::present(const std::shared_ptr<View>& view) {
  auto me = self();
  if (!me || visible_) return;
  // Told before the boxes are built, so buttons or a title the delegate changes here still appear.
  if (auto d = delegate()) d->willPresentActionSheet(*this);
  visible_ = true;
  shownIn_ = view;
  VisibleRegistry<ActionSheet>::shared().add(me);
  // Without a window nothing is drawn, yet the sheet counts as visible, can be tapped by index and
  // still announces didPresent.
  if (auto window = Window::windowFor(view)) {
    buildBoxes(window->bounds());
    setFrame(window->bounds());
    window->addModalView(me);
  }
  // Held weakly so that the pending call does not keep the sheet alive. The visible_ test drops
  // the announcement if the sheet was dismissed in the meantime.
  afterTransition(true, [weak = std::weak_ptr<ActionSheet>(me)] {
    auto sheet = weak.lock();
    if (!sheet || !sheet->visible_) return;
    if (auto d = sheet->delegate()) d->didPresentActionSheet(*sheet);
  });
}

// Also the way to close a sheet from code: no click is reported, and the index goes to the
// delegate unchecked.
void ActionSheet::dismissWithClickedButtonIndex(long buttonIndex, bool animated) {
  auto me = self();
  if (!me || !visible_) return;
  if (auto d = delegate()) d->actionSheetWillDismissWithButtonIndex(*this, buttonIndex);
  visible_ = false;
  VisibleRegistry<ActionSheet>::shared().remove(this);
  removeFromSuperview();
  boxFrame_ = {};
  // Captures a strong pointer, because leaving the registry and the window may have released the
  // last other owner before the delegate hears the end.
  afterTransition(animated, [me, buttonIndex] {
    if (auto d = me->delegate()) d->actionSheetDidDismissWithButtonIndex(*me, buttonIndex);
  });
}

bool ActionSheet::tapButtonAtIndex(long buttonIndex) {
  auto me = self();
  if (!me || !visible_ || !buttons_.contains(buttonIndex)) return false;
  // The click is reported while the sheet is still visible. If the delegate dismisses it here, the
  // dismissal below finds visible_ false and does nothing, so the end is not told twice.
  if (auto d = delegate()) d->actionSheetClickedButtonAtIndex(*this, buttonIndex);
  dismissWithClickedButtonIndex(buttonIndex, true);
  return true;
}

bool ActionSheet::tapButtonWithTitle(const std::string& title) {
  long index = buttons_.indexOf(title);
  return index >= 0 && tapButtonAtIndex(index);
}

Rect ActionSheet::boxFrame() const { return boxFrame_; }

void ActionSheet::buildBoxes(const Rect& bounds) {
  // Walks a copy, since removing a view changes the list of subviews. Clearing first lets a sheet
  // be shown again without doubled boxes.
  for (const auto& old : std::vector<std::shared_ptr<View>>(subviews())) old->removeFromSuperview();
  setBackgroundColor(ModalStyle::dimming());
  const double width = bounds.width() - 2 * kSheetMargin;
  std::weak_ptr<ActionSheet> weak = self();
  auto makeBox = [] {
    auto box = View::create();
    box->setBackgroundColor(ModalStyle::boxColor());
    box->layer().setCornerRadius(12);
    // Clipping keeps the square corners of the buttons inside the rounded box.
    box->setClipsToBounds(true);
    return box;
  };
  auto addButton = [&](const std::shared_ptr<View>& box, long index, double y) {
    const bool cancel = index == cancelButtonIndex_;
    const Color color = index == destructiveButtonIndex_ ? ModalStyle::destructive() : ModalStyle::tint();
    box->addSubview(ModalStyle::button(buttons_.titleAt(index), RectMake(0, y, width, kSheetButtonHeight),
                                       cancel ? Font::boldSystemFont(20) : Font::systemFont(20), color,
                                       [weak, index] {
                                         if (auto sheet = weak.lock()) sheet->tapButtonAtIndex(index);
                                       }));
  };
  auto main = makeBox();
  double y = 0;
  if (!title_.empty()) {
    auto label = ModalStyle::wrappedLabel(title_, Font::systemFont(13), ModalStyle::secondaryText(),
                                          {kSheetMargin, 14}, width - 2 * kSheetMargin);
    main->addSubview(label);
    // The title area is at least 44 points high: a label ending at 30 gives 44, one ending at 46
    // gives 60.
    y = std::max(44.0, label->frame().maxY() + 14);
  }
  for (long i = 0; i < numberOfButtons(); ++i) {
    if (i == cancelButtonIndex_) continue;
    // No line above the first button when there is no title, as nothing stands over it.
    if (y > 0) main->addSubview(ModalStyle::line(RectMake(0, y, width, 0.5), ModalStyle::hairline()));
    addButton(main, i, y);
    y += kSheetButtonHeight;
  }
  std::shared_ptr<View> cancel;
  if (cancelButtonIndex_ >= 0) {
    cancel = makeBox();
    addButton(cancel, cancelButtonIndex_, 0);
  }
  // Laid out from the bottom up. In a 320 by 480 window with no title, three buttons and a cancel
  // button, y is 171, bottom 472 and top 472 - 65 - 171 = 236. The cancel box spans 415 to 472 and
  // the main box 236 to 407, which leaves the 8-point gap.
  const double cancelHeight = cancel ? kSheetButtonHeight + kSheetMargin : 0;
  double bottom = bounds.maxY() - kSheetMargin;
  double top = bottom - cancelHeight - y;
  if (cancel) {
    cancel->setFrame(RectMake(kSheetMargin, bottom - kSheetButtonHeight, width, kSheetButtonHeight));
    addSubview(cancel);
  }
  if (y > 0) {
    main->setFrame(RectMake(kSheetMargin, top, width, y));
    addSubview(main);
  }
  boxFrame_ = RectMake(kSheetMargin, top, width, bottom - top);
}

std::string ActionSheet::descriptionDetails() const {
  std::ostringstream os;
  os << " title='" << title_ << "'" << buttons_.describe();
  return os.str();
}

}  // namespace ui

/*
 * Builds a four-row keyboard out of buttons and turns their taps into edits of the focused text.
 * setDrawn() and follow() each record their part in one shared state and then run
 * placeDrawnKeyboard(), which creates, moves or removes the view to match. buildKeys() replaces
 * the buttons whenever the page, the shift or the responder may have changed, and tags each with
 * its row, by which layoutSubviews() sorts them. A tap reaches press() with the key's name, not
 * its title, so a retitled key still acts the same.
 */
#include "platform/ui/input/KeyboardView.h"

#include <algorithm>

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/ui/driver/ViewTreeText.h"
#include "platform/ui/input/KeyboardInput.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Responder.h"
#include "platform/ui/views/Window.h"

namespace ui {

namespace {

constexpr double kGap = 6;
constexpr double kRowGap = 10;
constexpr double kSideInset = 3;
constexpr double kTopInset = 10;

// The layout counts on these shapes: at most ten keys in a row, and a third row whose first and
// last keys take the wider function width. On the digit page that first key is a plain sign.
const std::vector<std::vector<std::string>> kLetterRows = {
    {"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"},
    {"a", "s", "d", "f", "g", "h", "j", "k", "l"},
    {KeyboardView::kShiftKey, "z", "x", "c", "v", "b", "n", "m", KeyboardView::kDeleteKey},
};
const std::vector<std::vector<std::string>> kDigitRows = {
    {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"},
    {"-", "/", ":", ";", "(", ")", "@", "\"", "?"},
    {"，", "。", "！", "、", ".", ",", "'", "!", KeyboardView::kDeleteKey},
};

std::string upper(const std::string& key) {
  // Only single letters change: "q" gives "Q", while signs and names such as "123" come back as
  // they are.
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') return std::string(1, static_cast<char>(key[0] - 'a' + 'A'));
  return key;
}

// Keys that act rather than type: wider, on a darker grey.
bool isFunctionKey(const std::string& key) {
  return key == KeyboardView::kShiftKey || key == KeyboardView::kDeleteKey || key == KeyboardView::kDigitsKey ||
         key == KeyboardView::kLettersKey;
}

// Whether keyboards are drawn, and the one in the band now.
struct DrawnKeyboard {
  // drawn is set by setDrawn(), up and band by follow(); placeDrawnKeyboard() derives view from
  // these and the key window.
  bool drawn = false;
  bool up = false;
  Rect band;
  std::shared_ptr<KeyboardView> view;
};

DrawnKeyboard& drawnKeyboard() {
  struct Holder {
    DrawnKeyboard state;
    // A reset therefore also turns drawing off and lets go of the view.
    rt::ResetHook hook{[this] { state = DrawnKeyboard(); }};
  };
  auto& holder = rt::untilExit<Holder>();
  holder.hook.arm();
  return holder.state;
}

void placeDrawnKeyboard() {
  auto& state = drawnKeyboard();
  auto window = Window::keyWindow();
  if (!state.drawn || !state.up || !window) {
    if (state.view) state.view->removeFromSuperview();
    state.view.reset();
    return;
  }
  // The view is reused while the keyboard stays up, so shift and the digit page survive a change
  // of field. Hiding drops it, and the next one starts on lower-case letters.
  if (!state.view) state.view = View::make<KeyboardView>(state.band);
  state.view->setFrame(state.band);
  state.view->refresh();
  // On top of whatever the window shows, also views added since it came up.
  if (window->subviews().empty() || window->subviews().back() != state.view) window->addSubview(state.view);
}

}  // namespace

void KeyboardView::setDrawn(bool drawn) {
  // Takes effect at once: follow() records up and band even while drawing is off, so turning it on
  // with the keyboard up shows it straight away.
  drawnKeyboard().drawn = drawn;
  placeDrawnKeyboard();
}

bool KeyboardView::isDrawn() { return drawnKeyboard().drawn; }

std::shared_ptr<KeyboardView> KeyboardView::shown() { return drawnKeyboard().view; }

void KeyboardView::follow(bool up, const Rect& band) {
  auto& state = drawnKeyboard();
  state.up = up;
  state.band = band;
  placeDrawnKeyboard();
}

void KeyboardView::initWithFrame(const Rect& frame) {
  View::initWithFrame(frame);
  setBackgroundColor(Color::rgb255(209, 212, 217));
  buildKeys();
}

std::string KeyboardView::returnKeyTitle() {
  // Stays Default when the first responder is neither a text field nor a text view, or when there
  // is none, which gives the line-break title.
  ReturnKeyType type = ReturnKeyType::Default;
  auto responder = Responder::currentFirstResponder();
  if (auto field = std::dynamic_pointer_cast<TextField>(responder)) type = field->returnKeyType();
  if (auto text = std::dynamic_pointer_cast<TextView>(responder)) type = text->returnKeyType();
  switch (type) {
    case ReturnKeyType::Send: return "发送";
    case ReturnKeyType::Go: return "前往";
    case ReturnKeyType::Search: return "搜索";
    case ReturnKeyType::Next: return "下一项";
    case ReturnKeyType::Done: return "完成";
    case ReturnKeyType::Join: return "加入";
    default: return "换行";
  }
}

void KeyboardView::buildKeys() {
  for (const auto& key : keys_) key->removeFromSuperview();
  keys_.clear();
  // A copy, so the bottom row can be added without touching the constant tables.
  auto rows = digits_ ? kDigitRows : kLetterRows;
  rows.push_back({digits_ ? kLettersKey : kDigitsKey, kSpaceKey, kReturnKey});
  // The keyboard owns its buttons and they own their actions; a strong pointer in the actions
  // would close a cycle and keep all of them alive.
  std::weak_ptr<KeyboardView> weak = sharedAs<KeyboardView>();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (const auto& name : rows[r]) {
      // Shift changes the title alone; the action below captures the lower-case name, and press()
      // applies the shift itself.
      const std::string title = name == kReturnKey ? returnKeyTitle() : shifted_ && !digits_ ? upper(name) : name;
      auto key = Button::create();
      key->setTitle(title, ControlStateNormal);
      key->setTitleColor(Color::black(), ControlStateNormal);
      // In the last row everything but space counts as a function key, which brings in the return
      // key that isFunctionKey() does not list.
      const bool function = isFunctionKey(name) || (r + 1 == rows.size() && name != kSpaceKey);
      key->setBackgroundColor(function ? Color::rgb255(172, 179, 188) : Color::whiteColor());
      // Shift turns white while it is on, which shows its state.
      if (name == kShiftKey && shifted_) key->setBackgroundColor(Color::whiteColor());
      key->layer().setCornerRadius(5);
      key->setTag(static_cast<long>(r) + 1);  // the row, for the layout
      key->addTarget(this, [weak, name](Control&) {
        if (auto keyboard = weak.lock()) keyboard->press(name);
      }, ControlEventTouchUpInside);
      addSubview(key);
      keys_.push_back(key);
    }
  }
  // Laid out at once: keys take touches before anything draws.
  setNeedsLayout();
  layoutIfNeeded();
}

void KeyboardView::layoutSubviews() {
  View::layoutSubviews();
  const Rect area = bounds();
  const int rowCount = 4;
  // Four gaps for four rows leave one below the last. At a height of 216 a row is (216 - 10 - 40)
  // / 4 = 41.5 high, and the rows start at 10, 61.5, 113 and 164.5.
  const double rowHeight = (area.size.height - kTopInset - kRowGap * rowCount) / rowCount;
  // Ten keys fill the widest row; the others are as wide and centred, with
  // the function keys taking what is left.
  const double unit = (area.size.width - 2 * kSideInset - 9 * kGap) / 10;
  // At a width of 320 the unit is (320 - 6 - 54) / 10 = 26.
  for (int row = 1; row <= rowCount; ++row) {
    std::vector<std::shared_ptr<Button>> inRow;
    for (const auto& key : keys_)
      if (key->tag() == row) inRow.push_back(key);
    const double y = kTopInset + (row - 1) * (rowHeight + kRowGap);
    if (row == rowCount) {
      // 123 | space | return
      const double side = unit * 2.5;
      // Space takes what the two side keys leave: at a width of 320 they are 65 each, so it gets
      // 320 - 6 - 130 - 12 = 172.
      const double space = area.size.width - 2 * kSideInset - 2 * side - 2 * kGap;
      double x = kSideInset;
      for (std::size_t i = 0; i < inRow.size(); ++i) {
        const double width = i == 1 ? space : side;
        inRow[i]->setFrame(RectMake(x, y, width, rowHeight));
        x += width + kGap;
      }
      continue;
    }
    const std::size_t count = inRow.size();
    const bool withFunctions = row == 3;
    // The subtractions are unsigned, so the third row needs at least three keys; both pages give
    // it nine. At a width of 320 its seven inner keys span 7 * 26 + 6 * 6 = 218.
    const double plainWidth = withFunctions ? unit * (count - 2) + kGap * (count - 3) : unit * count + kGap * (count - 1);
    // A nine-key second row spans 282 of 320 points and so starts at 19.
    double x = withFunctions ? kSideInset : (area.size.width - plainWidth) / 2;
    // The two outer keys share the rest: (320 - 6 - 218 - 12) / 2 = 42 each.
    const double functionWidth = withFunctions ? (area.size.width - 2 * kSideInset - plainWidth - 2 * kGap) / 2 : 0;
    for (std::size_t i = 0; i < count; ++i) {
      const bool edge = withFunctions && (i == 0 || i + 1 == count);
      const double width = edge ? functionWidth : unit;
      inRow[i]->setFrame(RectMake(x, y, width, rowHeight));
      x += width + kGap;
    }
  }
}

void KeyboardView::refresh() { buildKeys(); }

void KeyboardView::press(const std::string& key) {
  if (key == kShiftKey) {
    shifted_ = !shifted_;
    buildKeys();
    return;
  }
  if (key == kDigitsKey || key == kLettersKey) {
    digits_ = key == kDigitsKey;
    // Changing the page drops a pending shift, so returning to the letters starts in lower case.
    shifted_ = false;
    buildKeys();
    return;
  }
  // Looked up after the shift and page keys, which work without a focused text; the other keys do
  // nothing then.
  KeyboardInput* input = focusedKeyboardInput();
  if (!input) return;
  if (key == kDeleteKey) {
    input->deleteBackward();
  } else if (key == kSpaceKey) {
    input->typeText(" ");
  } else if (key == kReturnKey) {
    // A text field decides through its delegate and actions what return means; another input gets
    // a line break as typed text.
    if (auto field = std::dynamic_pointer_cast<TextField>(Responder::currentFirstResponder())) {
      field->tapReturn();
    } else {
      input->typeText("\n");
    }
  } else {
    input->typeText(shifted_ && !digits_ ? upper(key) : key);
    // Shift lasts for one typed key. Space, delete and return do not use it up.
    if (shifted_) {
      shifted_ = false;
      buildKeys();
    }
  }
}

}  // namespace ui

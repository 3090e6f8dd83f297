/*
 * Remembers an insertion place across a text view's editing calls and splices face codes in there.
 */
#include "common/emotion/FaceCodeCaret.h"

#include <algorithm>

#include "platform/runtime/text/Utf16.h"
#include "platform/ui/input/TextView.h"

void FaceCodeCaret::didBeginEditing(const ui::TextView& view) {
  location_ = view.selectedRange().location;
}

void FaceCodeCaret::willChangeText(rt::Range range) { location_ = range.location; }

void FaceCodeCaret::didChangeSelection(ui::TextView& view) {
  if (inserting_) return;
  location_ = view.selectedRange().location;
  view.scrollRangeToVisible({rt::utf16Length(view.text()), 0});
}

void FaceCodeCaret::insert(ui::TextView& view, const std::string& code) {
  // 0 doubles as "nothing remembered".
  if (location_ == 0) location_ = view.selectedRange().location;
  std::u16string text = rt::toUtf16(view.text());
  const std::u16string inserted = rt::toUtf16(code);
  const std::size_t at = std::min(location_, text.size());
  text.insert(at, inserted);
  // Keeps didChangeSelection from taking over the caret that setText may report.
  inserting_ = true;
  view.setText(rt::fromUtf16(text));
  inserting_ = false;
  // "/OK" put at 1 in "abc" gives "a/OKbc" and the place 4.
  location_ = at + inserted.size();
}

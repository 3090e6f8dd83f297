/*
 * Lays out a paged face keyboard and turns its touches into edits of the attached text view.
 * loadView makes the pages with their delete keys; viewDidLoad then finds both again by tag and
 * fills the pages with faces. Entering a face or pressing delete copies the text view's text and
 * selection into a TextBuffer, edits that and writes it back, and the delegate may then be told.
 * Holding delete is a chain of delayed calls, each scheduled by the one before, that goes through
 * the same onBackBtnTouch as a tap.
 */
#include "friendzone/screens/comment/SVFZCountenanceViewController.h"

#include <algorithm>
#include <cmath>

#include "common/emotion/EmoticonTable.h"
#include "friendzone/screens/attach/SVFDButton.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/TextBuffer.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/PageControl.h"

namespace {

constexpr const char* kRepeatSelector = "repeatDelete";

// The whole code that ends at `caret` and whose "/" is the last one among the
// `window` units before it; NotFound when there is none. A longer code
// ("/OH YEAH") is out of reach and goes a character at a time.
rt::Range countenanceCodeBefore(const std::string& text, std::size_t caret, std::size_t window) {
  // Offsets here are UTF-16 units, as in the text view's selection, so the UTF-8 text is converted
  // before anything is counted. With the caret at 9 and a window of 5 the search covers units 4 to
  // 8; a "/" at unit 6 gives the range {6, 3}.
  const std::u16string units = rt::toUtf16(text);
  caret = std::min(caret, units.size());
  const std::size_t from = caret > window ? caret - window : 0;
  const std::size_t slash = std::u16string_view(units).substr(from, caret - from).rfind(u'/');
  if (slash == std::u16string_view::npos) return {};
  const rt::Range code{from + slash, caret - from - slash};
  // The slice must be a code exactly. A "/" followed by ordinary typing fails the lookup, and the
  // caller falls back to deleting one character.
  if (!EmoticonTable::indexOfCode(
          rt::fromUtf16(std::u16string_view(units).substr(code.location, code.length))))
    return {};
  return code;
}

// The text view's text and selection, to edit with the toolkit's arithmetic.
ui::TextBuffer countenanceBufferOf(const ui::TextView& textView) {
  // The text goes in before the selection, because the range only has meaning against that text.
  ui::TextBuffer buffer;
  buffer.setText(textView.text());
  buffer.setSelectedRange(textView.selectedRange());
  return buffer;
}

void countenanceApply(ui::TextView& textView, ui::TextBuffer& buffer, rt::Range range,
                      const std::string& text) {
  // The buffer works out where the caret lands after the replacement. Both results are written
  // back, text first, so that the new range refers to the new text.
  buffer.replace(range, text);
  textView.setText(buffer.text());
  textView.setSelectedRange(buffer.selectedRange());
}

}  // namespace

const std::vector<std::string>& SVFZCountenanceViewController::arrayCountenanceText() {
  return EmoticonTable::codes();
}

const std::map<std::string, std::string>& SVFZCountenanceViewController::phizDic() {
  // A function-local static is initialised once even under concurrent first calls, and the map is
  // const afterwards.
  static const std::map<std::string, std::string> table = [] {
    std::map<std::string, std::string> built;
    for (std::size_t i = 0; i < EmoticonTable::kCount; ++i)
      built.emplace(EmoticonTable::codes()[i], EmoticonTable::imageNameAtIndex(i));
    return built;
  }();
  return table;
}

SVFZCountenanceViewController::~SVFZCountenanceViewController() {
  // Repeats are registered under this object's address, so a pending one is withdrawn before the
  // address stops being valid.
  rt::cancelPreviousPerformRequests(this);
}

void SVFZCountenanceViewController::loadView() {
  // The view tree ends up owned by the controller, so a strong capture in a button's closure would
  // be a cycle that keeps both alive.
  const std::weak_ptr<SVFZCountenanceViewController> weak =
      sharedAs<SVFZCountenanceViewController>();
  auto root = ui::View::create({0, 0, kViewSize.width, kViewSize.height});
  root->setBackgroundColor(ui::Color::rgb255(201, 202, 206));

  auto scroll = ui::View::make<ui::ScrollView>({0, 0, kScrollSize.width, kScrollSize.height});
  scroll->setPagingEnabled(true);
  scroll->setBounces(false);
  scroll->setShowsHorizontalScrollIndicator(false);
  scroll->setShowsVerticalScrollIndicator(false);
  // A key's touch-down starts the held delete at once, as on a keyboard.
  scroll->setDelaysContentTouches(false);
  scroll->setDelegate(sharedAs<SVFZCountenanceViewController>());
  // The delete key takes the end of each page's last row, which holds three faces fewer.
  const double rows = std::floor(kScrollSize.height / kRowHeight);
  // With the present sizes there are floor(168 / 42) = 4 rows and floor(320 / 45.5) = 7 columns.
  // The key therefore starts at x = 4 * 45.5 + 6.75 = 188.75, y = 3 * 42 + 5 = 131, and is 320 -
  // 188.75 - 6.75 = 124.5 wide.
  const double columns = std::floor(kScrollSize.width / kColumnWidth);
  const double keyX = (columns - kLastRowShortBy) * kColumnWidth + kFaceLeft;
  const ui::Rect keyFrame{keyX, (rows - 1) * kRowHeight + kFaceTop,
                          kScrollSize.width - keyX - kFaceLeft, kFaceSide};
  for (long page = 0; page < kPageCount; ++page) {
    auto pageView =
        ui::View::create({kScrollSize.width * page, 0, kScrollSize.width, kScrollSize.height});
    pageView->setTag(kPageTagBase + page);
    auto key = ui::Button::create(keyFrame);
    key->setTag(kDeleteKeyTag);
    key->setImage(ui::Image::named(kDeleteKeyImage), ui::ControlStateNormal);
    key->addTarget(
        this,
        [weak](ui::Control& sender) {
          if (auto self = weak.lock()) self->onDeleteTouchDown(sender);
        },
        ui::ControlEventTouchDown);
    key->addTarget(
        this,
        [weak](ui::Control&) {
          if (auto self = weak.lock()) self->onBackBtnTouch();
        },
        ui::ControlEventTouchUpInside);
    pageView->addSubview(key);
    scroll->addSubview(pageView);
  }
  root->addSubview(scroll);

  auto pages =
      ui::PageControl::create({110, kScrollSize.height + 2, 100, ui::PageControl::kHeight});
  pages->addTarget(
      this,
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->onPageControlValueChange();
      },
      ui::ControlEventValueChanged);
  root->addSubview(pages);

  auto ok = ui::Button::create({kViewSize.width - 72, kScrollSize.height + 8, 62, kFaceSide});
  ok->setTitle(kOKTitle, ui::ControlStateNormal);
  if (auto background = ui::Image::named(kDeleteKeyBackground))
    ok->setBackgroundImage(background->resizableImage({5, 5, 5, 5}), ui::ControlStateNormal);
  ok->addTarget(
      this,
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->onOKBtnTouch();
      },
      ui::ControlEventTouchUpInside);
  root->addSubview(ok);

  // These members are weak: the local pointers keep the controls alive until the root, which holds
  // them as subviews, is passed to setView.
  scrollView_ = scroll;
  pageControl_ = pages;
  okButton_ = ok;
  setView(root);
}

void SVFZCountenanceViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto scroll = scrollView();
  if (!scroll) return;
  const ui::Size size = scroll->frame().size;
  scroll->setContentSize({size.width * kPageCount, size.height});
  if (auto pages = pageControl()) pages->setNumberOfPages(kPageCount);
  // Truncation must agree with the floor in loadView, otherwise faces would be laid over the
  // delete key.
  const auto rows = static_cast<long>(size.height / kRowHeight);
  const auto columns = static_cast<long>(size.width / kColumnWidth);
  auto background = ui::Image::named(kDeleteKeyBackground);
  if (background) background = background->resizableImage({5, 5, 5, 5});
  // Runs on across the pages. A full page takes 3 * 7 + 4 = 25 faces, so the 60 codes fall as
  // 0-24, 25-49 and 50-59.
  std::size_t next = 0;
  for (long page = 0; page < kPageCount; ++page) {
    // Face tags stay below 60, page tags start at 100 and the delete key has 200. The ranges must
    // stay apart for these lookups to find the right view.
    auto pageView = scroll->viewWithTag(kPageTagBase + page);
    if (!pageView) continue;
    buildPage(pageView, next, rows, columns);
    if (auto key = std::dynamic_pointer_cast<ui::Button>(pageView->viewWithTag(kDeleteKeyTag)))
      key->setBackgroundImage(background, ui::ControlStateNormal);
  }
}

void SVFZCountenanceViewController::buildPage(const std::shared_ptr<ui::View>& page,
                                              std::size_t& next, long rows, long columns) {
  const std::weak_ptr<SVFZCountenanceViewController> weak =
      sharedAs<SVFZCountenanceViewController>();
  for (long row = 0; row < rows; ++row) {
    const long inRow = row == rows - 1 ? columns - kLastRowShortBy : columns;
    for (long column = 0; column < inRow; ++column) {
      // Ends the last page early: its ten faces fill one row of seven and three places of the
      // next.
      if (next >= EmoticonTable::kCount) return;
      auto face = ui::View::make<SVFDButton>(
          {column * kColumnWidth + kFaceLeft, row * kRowHeight + kFaceTop, kFaceSide, kFaceSide});
      // The tag is the face's index in the table, which onImageBtnTouch uses to look the code up.
      face->setTag(static_cast<long>(next));
      face->setImage(ui::Image::named(EmoticonTable::imageNameAtIndex(next)),
                     ui::ControlStateNormal);
      face->addTarget(
          this,
          [weak](ui::Control& sender) {
            if (auto self = weak.lock()) self->onImageBtnTouch(sender);
          },
          ui::ControlEventTouchUpInside);
      page->addSubview(face);
      ++next;
    }
  }
}

void SVFZCountenanceViewController::onImageBtnTouch(ui::Control& sender) {
  const long tag = sender.tag();
  // Guards the table access, since the index comes from whatever control was passed in.
  if (tag < 0 || tag >= static_cast<long>(EmoticonTable::kCount)) return;
  const std::string code = arrayCountenanceText()[static_cast<std::size_t>(tag)];
  if (textView_) {
    ui::TextBuffer buffer = countenanceBufferOf(*textView_);
    // In a text of length 10 a caret at 8 is kept as the target (9 < 10), while one at 9 gives 10
    // < 10, false, and the code goes to {10, 0}.
    const rt::Range selection = buffer.selectedRange();
    // A caret at the end or just before the last character still appends.
    const rt::Range target =
        selection.location + 1 < buffer.length() ? selection : rt::Range{buffer.length(), 0};
    countenanceApply(*textView_, buffer, target, code);
  }
  // Sent even without a text view, so a delegate can take the codes on its own.
  if (auto delegate = delegate_.lock()) delegate->onEnterText(code);
}

// Tries the selection, then a whole code, then one character, and stops at the first that applies.
// The text view is dereferenced unchecked, so the caller must make sure there is one.
bool SVFZCountenanceViewController::deleteBackward() {
  ui::TextBuffer buffer = countenanceBufferOf(*textView_);
  const rt::Range selection = buffer.selectedRange();
  if (selection.length > 0) {
    countenanceApply(*textView_, buffer, selection, "");
    return false;
  }
  // The selection is empty from here on, so its location is the caret.
  if (const rt::Range code = countenanceCodeBefore(buffer.text(), selection.location, kCodeWindow);
      code.found()) {
    countenanceApply(*textView_, buffer, code, "");
    return false;
  }
  if (const rt::Range character = buffer.rangeForDeleteBackward(); character.found())
    countenanceApply(*textView_, buffer, character, "");
  return true;
}

void SVFZCountenanceViewController::onBackBtnTouch() {
  // Releasing the key before the first delay has passed ends the hold here, so a short tap deletes
  // once. During a hold, repeatDelete calls this before scheduling its next step; the other way
  // round, this would cancel that step.
  rt::cancelPreviousPerformRequests(this, kRepeatSelector);
  // Without a text view the delegate hears of every press and can do the deleting itself.
  const bool oneCharacter = !textView_ || deleteBackward();
  if (!oneCharacter) return;
  if (auto delegate = delegate_.lock()) delegate->onDelete();
}

void SVFZCountenanceViewController::onDeleteTouchDown(ui::Control& sender) {
  deleteCount_ = 0;
  heldKey_ = sender.sharedAs<ui::Control>();
  scheduleRepeat(kRepeatStart);
}

void SVFZCountenanceViewController::scheduleRepeat(double delay) {
  const std::weak_ptr<SVFZCountenanceViewController> weak =
      sharedAs<SVFZCountenanceViewController>();
  // Registered under the selector name that onBackBtnTouch cancels by; the two must match.
  rt::performAfterDelay(weak, kRepeatSelector, rt::seconds(delay), [weak] {
    if (auto self = weak.lock()) self->repeatDelete();
  });
}

void SVFZCountenanceViewController::repeatDelete() {
  auto key = heldKey_.lock();
  // Returning without a new schedule ends the chain, so sliding back onto the key does not resume
  // it; that takes another touch-down.
  if (!key || !key->isHighlighted()) return;
  // Deletions come at about 0.5, 0.6 and so on up to 1.4 s after touch-down; the check at 1.5 s
  // finds the count at 10 and clears the text instead.
  if (deleteCount_ < kRepeatLimit) {
    ++deleteCount_;
    onBackBtnTouch();
    scheduleRepeat(kRepeatInterval);
    return;
  }
  deleteCount_ = 0;
  if (textView_) textView_->setText("");
  if (auto delegate = delegate_.lock()) delegate->onDeleteAll();
}

void SVFZCountenanceViewController::onOKBtnTouch() {
  if (auto delegate = delegate_.lock()) delegate->onOK();
}

void SVFZCountenanceViewController::onPageControlValueChange() {
  auto scroll = scrollView();
  auto pages = pageControl();
  if (!scroll || !pages) return;
  // Page 2, for example, scrolls to x = 640.
  scroll->setContentOffset(
      {scroll->frame().size.width * static_cast<double>(pages->currentPage()), 0}, true);
}

void SVFZCountenanceViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  auto pages = pageControl();
  const double width = scrollView.frame().size.width;
  // Only a finger's drag moves the page control. The animated scroll started by the page control
  // passes through here too and must not set it back to a page on the way. The width test keeps
  // the division below valid.
  if (!pages || !scrollView.isDragging() || width <= 0) return;
  // Rounds to the nearest page: at width 320 an offset of 159 still gives page 0 and 160 gives
  // page 1.
  pages->setCurrentPage(static_cast<long>(std::floor(scrollView.contentOffset().x / width + 0.5)));
}

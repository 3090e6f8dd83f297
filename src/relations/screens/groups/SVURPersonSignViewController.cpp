/*
 * Shows one editable text with a live length count and a placeholder, and hands the result back
 * through a callback. The setters of PersonSignInputs must run before the view loads, because
 * viewDidLoad copies the title, the text and the type into the views once. After that the text
 * view holds the current text. Each edit passes first through the delegate's textView check, then
 * through textViewDidChange, which cuts an overlong text and refreshes the labels through
 * updateCounter.
 */
#include "relations/screens/groups/SVURPersonSignViewController.h"

#include <fmt/format.h>

#include "platform/runtime/text/Utf16.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr double kSignTop = 64;

}  // namespace

std::string SVURPersonSignViewController::prefixWithinUnits(const std::string& text, std::size_t maxUnits) {
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte of a UTF-8 character tells its length: below 0x80 one byte, below 0xE0 two,
    // below 0xF0 three, otherwise four.
    const std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::size_t width = bytes == 4 ? 2 : 1;  // four-byte characters are surrogate pairs
    // Stops before a character that would not fit whole. With maxUnits 3, two Chinese characters
    // and an emoji give 1 + 1 units, and the emoji's 2 would make 4, so the result is the first 6
    // bytes.
    if (units + width > maxUnits) break;
    units += width;
    i += bytes;
  }
  // If the last character's bytes are incomplete, i steps past the end, so the count is capped at
  // the size.
  return text.substr(0, std::min(i, text.size()));
}

void SVURPersonSignViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
  setBarTitle(centerTitle_);
  setBarLeftTarget(self<SVURPersonSignViewController>(), &SVURPersonSignViewController::pressLeftBtn);
  // The button's handler is kept by this screen's own navigation item, so a strong pointer in it
  // would keep the screen alive for good.
  std::weak_ptr<SVURPersonSignViewController> weak = self<SVURPersonSignViewController>();
  navigationItem()->setRightBarButtonItem(
      ui::BarButtonItem::create(kDoneTitle, ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
        if (auto screen = weak.lock()) screen->pressRightBtn();
      }));

  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  scrollView_ = ui::View::make<ui::ScrollView>(ui::RectMake(0, kSignTop, screen.width(), screen.height() - kSignTop));
  scrollView_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(scrollView_);

  textView_ = ui::TextView::create(ui::RectMake(10, 10, screen.width() - 20, 150));
  textView_->setText(contentText_);
  textView_->setBackgroundColor(ui::Color::whiteColor());
  textView_->layer().setBorderColor(ui::Color::gray());
  textView_->layer().setBorderWidth(0.5);
  textView_->layer().setCornerRadius(4);
  textView_->setTextColor(ui::Color::black());
  textView_->setFont(ui::Font::systemFont(15));
  // Attached after setText, so filling in the first text cannot reach textViewDidChange while the
  // labels are still null.
  textView_->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self<SVURPersonSignViewController>()));
  scrollView_->addSubview(textView_);

  countLabel_ = ui::Label::create(ui::RectMake(0, 130, textView_->frame().width(), 20));
  countLabel_->setTextAlignment(ui::TextAlignment::Right);
  countLabel_->setTextColor(ui::Color::lightGray());
  countLabel_->setFont(ui::Font::systemFont(15));
  countLabel_->setBackgroundColor(ui::Color::clear());
  textView_->addSubview(countLabel_);

  placeholderLabel_ = ui::Label::create(ui::RectMake(17, 7, 280, 40));
  placeholderLabel_->setTextColor(ui::Color::gray());
  placeholderLabel_->setFont(ui::Font::systemFont(14));
  placeholderLabel_->setNumberOfLines(0);
  placeholderLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
  // The placeholder lies over the text view, so it must let touches through to the field beneath.
  placeholderLabel_->setUserInteractionEnabled(false);
  placeholderLabel_->setText(type_ == 0 ? kGroupPlaceholder : type_ == 1 ? kSignPlaceholder : "");
  scrollView_->addSubview(placeholderLabel_);
  // Needs the text view and both labels, so it comes last.
  updateCounter();
}

void SVURPersonSignViewController::viewDidAppear(bool animated) {
  SVUIViewController::viewDidAppear(animated);
  textView_->becomeFirstResponder();
}

bool SVURPersonSignViewController::textView(ui::TextView& textView, rt::Range range, const std::string& text) {
  (void)range;
  // An empty replacement is a deletion, which must stay possible when the text is full.
  if (text.empty()) return true;
  // Tests the length before the edit, not after it. At 59 of 60 units a paste of 10 is let in, and
  // textViewDidChange then cuts the 69 back to 60.
  return rt::utf16Length(textView.text()) < static_cast<std::size_t>(std::max(maxLength_, 0));
}

void SVURPersonSignViewController::textViewDidChange(ui::TextView& textView) {
  // A negative maxLength_ counts as 0; cast directly to size_t it would become a huge limit.
  const auto limit = static_cast<std::size_t>(std::max(maxLength_, 0));
  if (rt::utf16Length(textView.text()) > limit) textView.setText(prefixWithinUnits(textView.text(), limit));
  updateCounter();
}

void SVURPersonSignViewController::updateCounter() {
  const std::string& text = textView_->text();
  placeholderLabel_->setHidden(!text.empty());
  // The trailing space keeps the right-aligned count off the edge.
  countLabel_->setText(fmt::format("{}/{} ", rt::utf16Length(text), maxLength_));
}

void SVURPersonSignViewController::pressLeftBtn() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVURPersonSignViewController::pressRightBtn() {
  // The text is read and handed over before the pop, while the screen is still on the stack. An
  // empty text is handed over too.
  if (contentCallback_) contentCallback_(textView_->text());
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

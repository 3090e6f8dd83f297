/*
 * Builds the row's views once, refills them whenever a recording is set, and turns touches into
 * delegate calls. A change in the title field sets altered_, and the end of editing reads and
 * clears it, so a title that was merely opened is not reported. initWithStyle must run before
 * setFavourite, which uses the field and label it creates.
 */
#include "me/screens/favourites/QVVideoCell.h"

#include "foundation/store/rows/Favorite.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

void QVVideoCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // The button belongs to the cell, so its handler holds the cell weakly; a strong pointer there
  // would keep both alive.
  auto weak = std::weak_ptr(std::static_pointer_cast<QVVideoCell>(shared_from_this()));
  playButton_ = ui::Button::create(ui::RectMake(5, 5, 50, 50));
  playButton_->setImage(ui::Image::named("movice.png"), ui::ControlStateNormal);
  playButton_->addTarget(this, [weak](ui::Control&) {
    if (auto cell = weak.lock()) cell->imageClick();
  }, ui::ControlEventTouchUpInside);
  contentView()->addSubview(playButton_);
  titleField_ = ui::TextField::create(ui::RectMake(65, 8, 240, 24));
  titleField_->setFont(ui::Font::systemFont(14));
  titleField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(weak.lock()));
  contentView()->addSubview(titleField_);
  durationLabel_ = ui::Label::create(ui::RectMake(65, 34, 200, 18));
  durationLabel_->setFont(ui::Font::systemFont(12));
  durationLabel_->setTextColor(ui::Color::gray());
  contentView()->addSubview(durationLabel_);
  auto line = ui::ImageView::create(ui::Image::named("line2.png"));
  line->setFrame(ui::RectMake(0, kRowHeight - 1, 320, 1));
  contentView()->addSubview(line);
}

void QVVideoCell::setFavourite(std::shared_ptr<Favorite> favourite, int position, const std::string& duration) {
  favourite_ = std::move(favourite);
  position_ = position;
  // A mark left by the previous recording must not make the next end of editing report a change.
  altered_ = false;
  titleField_->setText(favourite_ ? favourite_->fileName.value_or("") : std::string());
  durationLabel_->setText(duration);
}

void QVVideoCell::imageClick() {
  if (auto delegate = delegate_.lock()) delegate->videoCellPlay(*this);
}

// Unforced, this takes Return's path, so an empty title keeps the field in editing; forced, it
// skips that check.
void QVVideoCell::endTitleEditing(bool forced) {
  if (!titleField_->isFirstResponder()) return;
  if (forced) {
    (void)titleField_->endEditing(true);
    return;
  }
  (void)textFieldShouldReturn(*titleField_);
}

bool QVVideoCell::textFieldShouldReturn(ui::TextField& field) {
  if (field.text().empty()) {
    if (auto delegate = delegate_.lock()) delegate->videoCellRefusedEmptyTitle(*this);
    return false;
  }
  (void)field.resignFirstResponder();
  return true;
}

void QVVideoCell::textFieldDidBeginEditing(ui::TextField&) {
  if (auto delegate = delegate_.lock()) delegate->videoCellBeganTitleEditing(*this);
}

void QVVideoCell::textFieldDidEndEditing(ui::TextField& field) {
  if (!altered_) return;
  // Cleared before the call, so a second end of editing without new input reports nothing.
  altered_ = false;
  if (auto delegate = delegate_.lock()) delegate->videoCellChangedTitle(*this, field.text());
}

// Marks the edit itself without comparing texts: a letter typed and deleted again still counts as
// altered.
bool QVVideoCell::textField(ui::TextField&, rt::Range, const std::string&) {
  altered_ = true;
  return true;
}

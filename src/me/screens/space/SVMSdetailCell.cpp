/*
 * Shows one detail row as two side-by-side labels. initWithStyle builds both labels once, and
 * setItems then only replaces their texts, so a reused cell keeps nothing of its former row.
 */
#include "me/screens/space/SVMSdetailCell.h"

#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/views/Label.h"

void SVMSdetailCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  // The key column runs from x 10 to 80, exactly where the value column starts, so a wider key
  // label has to push contentLabel_ right.
  infoLabel_ = ui::Label::create(ui::RectMake(10, 7.5, 70, 30));
  infoLabel_->setFont(ui::Font::systemFont(15));
  infoLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(infoLabel_);
  contentLabel_ = ui::Label::create(ui::RectMake(80, 7.5, 210, 30));
  contentLabel_->setFont(ui::Font::systemFont(15));
  contentLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(contentLabel_);
}

void SVMSdetailCell::setItems(const rt::Json& row) {
  infoLabel_->setText(rt::stringValue(rt::valueForKey(row, "KEY")));
  const rt::Json& value = rt::valueForKey(row, "VALUE");
  contentLabel_->setText(value.is_null() ? "-" : rt::stringValue(value));
}

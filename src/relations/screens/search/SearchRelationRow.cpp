/*
 * Lays out a 54-point row with an avatar and five labels, all created empty in initWithStyle. The
 * caller fills and hides them through the accessors.
 */
#include "relations/screens/search/SearchRelationRow.h"

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

std::shared_ptr<SearchRelationRow> SearchRelationRow::create(const std::string& identifier) {
  return ui::TableViewCell::make<SearchRelationRow>(ui::TableViewCellStyle::Default, identifier);
}

void SearchRelationRow::initWithStyle(ui::TableViewCellStyle style, const std::string& identifier) {
  ui::TableViewCell::initWithStyle(style, identifier);
  setFrame(ui::RectMake(0, 0, 320, 54));
  contentView()->setFrame(bounds());
  // Creates a label and adds it to the content view at once, so later labels lie above earlier
  // ones.
  auto label = [this](const ui::Rect& frame, double size, const ui::Color& color) {
    auto made = ui::Label::create(frame);
    made->setFont(ui::Font::systemFont(size));
    made->setTextColor(color);
    made->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(made);
    return made;
  };
  headImage_ = ui::View::make<ui::ImageView>(ui::RectMake(10, 7, 40, 40));
  contentView()->addSubview(headImage_);
  nameLabel_ = label(ui::RectMake(65, 8, 170, 20), 16, ui::Color::black());
  dutiesLabel_ = label(ui::RectMake(65, 30, 170, 16), 13, ui::Color::rgb255(136, 136, 136));
  dateLabel_ = label(ui::RectMake(240, 8, 70, 16), 12, ui::Color::rgb255(136, 136, 136));
  // Starts at the same point (65, 30) as dutiesLabel_, so only one of the two can be readable at a
  // time.
  latestMessageLabel_ = label(ui::RectMake(65, 30, 200, 16), 13, ui::Color::rgb255(136, 136, 136));
  // Spans x 180 to 230, inside the name label's 65 to 235, so a long name would run beneath it.
  userRoleLabel_ = label(ui::RectMake(180, 8, 50, 20), 12, ui::Color::rgb255(136, 136, 136));
}

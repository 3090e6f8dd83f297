/*
 * Builds one article cell from fixed frames and fills it with fixed texts. initWithStyle creates
 * the subviews once and setModel then writes into the labels it made, so the cell has to be
 * initialised before a model is set. The lowest view ends at y 170, which fits the 180-point rows
 * of SVURSubscribeDetailController.
 */
#include "relations/screens/accounts/SVURSubscribeDetailCell.h"

#include "common/photo/SVFZPhotoView.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Label.h"

void SVURSubscribeDetailCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  const ui::Font font = ui::Font::systemFont(15);
  // Creates a label in the shared 15-point font and adds it to the content view at once, so the
  // order of the calls below is also the stacking order.
  auto label = [&](const ui::Rect& frame, const ui::Color& color) {
    auto made = ui::Label::create(frame);
    made->setFont(font);
    made->setTextColor(color);
    made->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(made);
    return made;
  };
  titleLabel_ = label(ui::RectMake(40, 7, 150, font.lineHeight()), ui::Color::lightGray());
  photoView_ = ui::View::make<SVFZPhotoView>(ui::RectMake(40, 45, 250, 100));
  photoView_->setImage(ui::Image::named("placeholder.png"), false);
  contentView()->addSubview(photoView_);
  detailLabel_ = label(ui::RectMake(40, 23, 250, font.lineHeight()), ui::Color::red());
  timeLabel_ = label(ui::RectMake(40, 25, 50, 15), ui::Color::red());
  readLabel_ = label(ui::RectMake(40, 150, 100, 20), ui::Color::black());
  readLabel_->setText("阅读全文");
}

// Accepts null, since the model is only stored and no text is read from it.
void SVURSubscribeDetailCell::setModel(std::shared_ptr<SVModel> model) {
  model_ = std::move(model);
  titleLabel_->setText("百科全书：月亮为什么有圆缺");
  timeLabel_->setText("7月7日");
  detailLabel_->setText("月亮本身不发光，我们看到的是它被太阳照亮的一面。");
}

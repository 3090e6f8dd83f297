/*
 * Shows a row of numbered play buttons beside a part's name. initWithStyle creates the fixed label
 * and the empty scrolling strip; layoutTheSubViews then fills the strip and can be called again
 * for new answers. A tap passes the values captured for that button to onPlay, and the cell itself
 * plays nothing.
 */
#include "english/screens/teacher/SVKETCSSimulationCell.h"

#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Font.h"

void SVKETCSSimulationCell::initWithStyle(ui::TableViewCellStyle style,
                                          const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  questionName_ = ui::Label::create(ui::RectMake(10, 0, 60, 44));
  questionName_->setTextAlignment(ui::TextAlignment::Center);
  questionName_->setTextColor(ui::Color::rgb255(102, 102, 102));
  questionName_->setFont(ui::Font::systemFont(15));
  questionName_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(questionName_);
  strip_ = ui::View::make<ui::ScrollView>(ui::RectMake(70, 0, 240, 44));
  strip_->setBackgroundColor(ui::Color::clear());
  strip_->setBounces(false);
  strip_->setShowsHorizontalScrollIndicator(false);
  contentView()->addSubview(strip_);
}

void SVKETCSSimulationCell::layoutTheSubViews(const rt::Json& answers) {
  // Each button's superview is the item that also holds its number, so removing the item clears
  // both while the strip stays in place.
  for (const auto& button : playButtons_) {
    if (auto item = button->superview()) item->removeFromSuperview();
  }
  playButtons_.clear();
  if (!answers.is_array()) return;
  // The cell owns the buttons and they hold the handlers, so a strong capture would form a cycle
  // and keep the cell alive.
  std::weak_ptr<SVKETCSSimulationCell> weak =
      std::static_pointer_cast<SVKETCSSimulationCell>(shared_from_this());
  for (size_t i = 0; i < answers.size(); ++i) {
    auto item = ui::View::create(ui::RectMake(60.0 * static_cast<double>(i), 0, 60, 44));
    auto order = ui::Label::create(ui::RectMake(0, 0, 30, 43));
    order->setText(std::to_string(i + 1) + ":");
    order->setFont(ui::Font::systemFont(15));
    order->setTextColor(ui::Color::rgb255(102, 102, 102));
    order->setTextAlignment(ui::TextAlignment::Center);
    order->setBackgroundColor(ui::Color::clear());
    item->addSubview(order);
    auto play = ui::Button::create(ui::RectMake(30, 7, 32, 32));
    play->setImage(ui::Image::named("KEsound_status_press"), ui::ControlStateNormal);
    // Id and address are copied into the handler, so a later tap doesn't depend on the answers
    // argument.
    const long long playId = rt::longLongValue(rt::valueForKey(answers[i], "id"));
    const std::string fileUrl = rt::stringValue(rt::valueForKey(answers[i], "fileUrl"));
    play->addTarget(
        this,
        [weak, playId, fileUrl](ui::Control&) {
          auto cell = weak.lock();
          if (cell && cell->onPlay) cell->onPlay(playId, fileUrl);
        },
        ui::ControlEventTouchUpInside);
    item->addSubview(play);
    strip_->addSubview(item);
    playButtons_.push_back(play);
  }
  // Each answer takes 60 points: four fill the 240-point strip exactly, while five need 300 and
  // make it scroll.
  strip_->setContentSize(ui::Size(60.0 * static_cast<double>(answers.size()), 44));
}

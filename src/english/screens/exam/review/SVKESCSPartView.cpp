/*
 * Lays out one choice question at fixed coordinates and leaves its texts empty; whoever creates
 * the view fills the title, option and answer labels through the accessors. The tags given in
 * initWithFrame are how selectAtIndex later finds a row's badge and letter, so initWithFrame has
 * to run first. The two path setters keep their argument and hand the audio location on to the
 * button.
 */
#include "english/screens/exam/review/SVKESCSPartView.h"

#include "english/exam/PaperReviewManager.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

namespace {

const ui::Color kPartViewGrey = ui::Color::rgb255(236, 236, 236);
const ui::Color kPartViewChosen = ui::Color::rgb255(216, 233, 255);
const ui::Color kPartViewAnswerColor = ui::Color::rgb255(52, 147, 0);

}  // namespace

void SVKESCSPartView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  titleLabel_ = ui::Label::create(ui::RectMake(12, 10, 270, 65));
  titleLabel_->setFont(ui::Font::systemFont(17));
  titleLabel_->setNumberOfLines(0);
  addSubview(titleLabel_);

  auto block = ui::View::create(ui::RectMake(0, 94, frame.size.width, 150));
  block->setBackgroundColor(ui::Color::white(1));
  addSubview(block);
  // Row i starts at 50 * i in the 150-high block, and its divider takes the last half point: 99.5
  // to 100 for row 1. The option label is a sibling of the area, so tinting an area colours only
  // the row's left 50 points.
  for (int i = 0; i < 3; ++i) {
    auto area = ui::View::create(ui::RectMake(0, 50.0 * i, 50, 50));
    area->setTag(kAreaTag + i);
    auto badge = ui::View::make<ui::ImageView>(ui::RectMake(15, 17, 20, 20));
    badge->setImage(ui::Image::named("KEicon_normal"));
    badge->setTag(kBadgeTag + i);
    auto letter = ui::Label::create(ui::RectMake(0, 0, 20, 20));
    letter->setText(std::string(1, static_cast<char>('A' + i)));
    letter->setFont(ui::Font::boldSystemFont(15));
    letter->setTextColor(ui::Color::rgb255(128, 128, 128));
    letter->setTextAlignment(ui::TextAlignment::Center);
    letter->setBackgroundColor(ui::Color::clear());
    letter->setTag(kLetterTag + i);
    badge->addSubview(letter);
    area->addSubview(badge);
    block->addSubview(area);
    areas_[i] = area;
    options_[i] = ui::Label::create(ui::RectMake(50, 50.0 * i, 270, 50));
    options_[i]->setFont(ui::Font::systemFont(14));
    options_[i]->setNumberOfLines(0);
    block->addSubview(options_[i]);
    auto line = ui::View::create(ui::RectMake(0, 50.0 * i + 49.5, frame.size.width, 0.5));
    line->setBackgroundColor(kPartViewGrey);
    block->addSubview(line);
  }

  myAnswerLabel_ = ui::Label::create(ui::RectMake(10, 260, 150, 20));
  correctAnswerLabel_ = ui::Label::create(ui::RectMake(160, 260, 150, 20));
  for (const auto& label : {myAnswerLabel_, correctAnswerLabel_}) {
    label->setTextColor(kPartViewAnswerColor);
    label->setFont(ui::Font::systemFont(14));
    addSubview(label);
  }
  // This y counts from the frame's bottom while the rest is fixed from the top. The answer labels
  // end at 280, so a frame under 340 high would make the button overlap them.
  audioView_ = SVCSAudioView::create(ui::PointMake((frame.size.width - 50) / 2, frame.size.height - 60));
  addSubview(audioView_);
}

// An index outside 0 to 2 gets the first option, since a reference must name a label; area()
// answers null instead.
const std::shared_ptr<ui::Label>& SVKESCSPartView::option(int index) const { return options_[index < 0 || index > 2 ? 0 : index]; }

std::shared_ptr<ui::View> SVKESCSPartView::area(int index) const {
  return index < 0 || index > 2 ? nullptr : areas_[index];
}

// videoPath_ keeps the path as given, while the button gets the location derived from it. An empty
// path skips that derivation and clears the button's address.
void SVKESCSPartView::setVideoPath(const std::string& path) {
  videoPath_ = path;
  audioView_->setURLString(path.empty() ? std::string() : english::PaperReviewManager::audioLocation(path));
}

void SVKESCSPartView::setLocationPath(const std::string& path) {
  locationPath_ = path;
  audioView_->setLocationPath(path);
}

// An index outside 0 to 2, such as -1 for no answer, marks nothing. The mark is only added: a
// second call with another index leaves both rows marked.
void SVKESCSPartView::selectAtIndex(int index) {
  if (index < 0 || index > 2) return;
  areas_[index]->setBackgroundColor(kPartViewChosen);
  if (auto badge = std::dynamic_pointer_cast<ui::ImageView>(areas_[index]->viewWithTag(kBadgeTag + index)))
    badge->setImage(ui::Image::named("KEoption-bg"));
  if (auto letter = std::dynamic_pointer_cast<ui::Label>(areas_[index]->viewWithTag(kLetterTag + index)))
    letter->setTextColor(ui::Color::white(1));
}

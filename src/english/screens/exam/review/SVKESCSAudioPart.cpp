/*
 * Stacks a transcript, two captioned audio buttons and a reference answer, each placed below the
 * measured height of the one before. initWithFrame creates the pieces with provisional frames, and
 * layoutTheSubviews gives the real ones and the view's own height. The path setters only pass
 * values on to the two buttons.
 */
#include "english/screens/exam/review/SVKESCSAudioPart.h"

#include <cmath>

#include "english/exam/PaperReviewManager.h"
#include "platform/ui/text/TextMetrics.h"

namespace {

constexpr double audioPartTextWidth = 280;
constexpr double audioPartTextHeightCap = 60;

// Rounded up to whole points so that the last line is not cut. The text is measured within the
// width and height cap above.
double audioPartTextHeight(const std::string& text, double fontSize) {
  return std::ceil(
      ui::TextMetrics::sizeOfText(text, ui::Font::systemFont(fontSize), ui::Size{audioPartTextWidth, audioPartTextHeightCap}).height);
}

std::shared_ptr<ui::Label> audioPartCaption(const std::string& text) {
  auto label = ui::Label::create(ui::RectMake(0, 0, 80, 25));
  label->setText(text);
  label->setFont(ui::Font::systemFont(10));
  label->setTextAlignment(ui::TextAlignment::Center);
  return label;
}

// An empty path stays empty, so the button sees that there is nothing to download instead of
// trying a location built from nothing.
std::string audioPartLocated(const std::string& path) {
  return path.empty() ? std::string() : english::PaperReviewManager::audioLocation(path);
}

}  // namespace

void SVKESCSAudioPart::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  questionOrgin_ = ui::Label::create(ui::RectMake(20, 20, audioPartTextWidth, 20));
  questionOrgin_->setFont(ui::Font::systemFont(15));
  questionOrgin_->setNumberOfLines(0);
  addSubview(questionOrgin_);
  questionAudio_ = SVCSAudioView::create(ui::PointMake(40, 55));
  questionAnswer_ = SVCSAudioView::create(ui::PointMake(150, 55));
  addSubview(questionAudio_);
  addSubview(questionAnswer_);
  tipsLabel1_ = audioPartCaption("问题录音");
  tipsLabel2_ = audioPartCaption("我的回答");
  addSubview(tipsLabel1_);
  addSubview(tipsLabel2_);
  answerOrgin_ = ui::Label::create(ui::RectMake(25, 0, 285, 20));
  answerOrgin_->setFont(ui::Font::systemFont(15));
  answerOrgin_->setNumberOfLines(0);
  answerOrgin_->setBackgroundColor(ui::Color::rgb255(194, 238, 207));
  addSubview(answerOrgin_);
  // Runs last because it reads both text labels and moves the buttons and captions made above.
  layoutTheSubviews();
}

void SVKESCSAudioPart::setAudioPath(const std::string& path) { questionAudio_->setURLString(audioPartLocated(path)); }
void SVKESCSAudioPart::setAnswerPath(const std::string& path) { questionAnswer_->setURLString(audioPartLocated(path)); }
void SVKESCSAudioPart::setLocationAudioPath(const std::string& path) { questionAudio_->setLocationPath(path); }
void SVKESCSAudioPart::setLocationAnswerPath(const std::string& path) { questionAnswer_->setLocationPath(path); }

// With both texts 18 points high, the buttons start at 53, the captions' centre is 113, the answer
// starts at 140.5 and is 38 high, and the view ends at 198.5. It must run again after a text
// changes.
void SVKESCSAudioPart::layoutTheSubviews() {
  const double transcript = audioPartTextHeight(questionOrgin_->text(), 15);
  questionOrgin_->setFrame(ui::RectMake(20, 20, audioPartTextWidth, transcript));
  const double buttonTop = 20 + transcript + 15;
  questionAudio_->setFrame(ui::RectMake(40, buttonTop, 50, 50));
  questionAnswer_->setFrame(ui::RectMake(150, buttonTop, 50, 50));
  // Each caption centred 35 points below its button's centre.
  const double captionCentre = buttonTop + 25 + 35;
  // 65 is the button's centre, 40 + 25, and 40 is half the caption's width; 175 below is likewise
  // 150 + 25.
  tipsLabel1_->setFrame(ui::RectMake(65 - 40, captionCentre - 12.5, 80, 25));
  tipsLabel2_->setFrame(ui::RectMake(175 - 40, captionCentre - 12.5, 80, 25));
  const double answerTop = captionCentre + 12.5 + 15;
  const double answer = audioPartTextHeight(answerOrgin_->text(), 15) + 20;
  answerOrgin_->setFrame(ui::RectMake(25, answerTop, 310 - 25, answer));
  // Only the height changes. The caller's origin is kept, so parts can be stacked by reading this
  // frame afterwards.
  ui::Rect frame = this->frame();
  frame.size.height = answerTop + answer + 20;
  setFrame(frame);
}

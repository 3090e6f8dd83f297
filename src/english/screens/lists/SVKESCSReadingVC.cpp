/*
 * Shows read-aloud homework rows, opens the matching practice screen and lays the teacher's
 * comment over the list. A row's "ntype" picks the screen, 0 for words and 1 to 3 for paragraphs,
 * and a negative "score" marks it as not done. Tap, do and redo all end in openWord or
 * openParagraph and differ in the flags they pass. For comments, checkRow builds the panel,
 * playRemark plays its voice file and removeTheRemark takes it down, so these three depend on the
 * same panel fields.
 */
#include "english/screens/lists/SVKESCSReadingVC.h"

#include <cmath>

#include "common/base/ControlActions.h"
#include "english/readaloud/WordReadAloudScoring.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/style/Font.h"

// A score of -1 gives "未完成", while 0 already counts as done and gets the "分" suffix.
std::string SVKESCSReadingVC::scoreText(const rt::Json& score) {
  const double value = rt::doubleValue(score);
  if (value < 0) return kNotDone;
  return std::to_string(WordReadAloudScoring::roundedUp(value)) + "分";
}

int SVKESCSReadingVC::messageType(const rt::Json& first) const {
  return rt::intValue(rt::valueForKey(first, "msgType"));
}

std::string SVKESCSReadingVC::messageText(const rt::Json& first) const {
  return rt::stringValue(rt::valueForKey(first, "msgcont"));
}

void SVKESCSReadingVC::drawWorkRow(SVKESCell& cell, const rt::Json& row) {
  cell.titleLabel()->setText(rt::stringValue(rt::valueForKey(row, "workName")));
  const rt::Json& score = rt::valueForKey(row, "score");
  cell.detailLabel()->setText(scoreText(score));
  // This is the same limit as in scoreText, so the buttons agree with the text: zero or more is
  // done, below zero is not.
  const bool done = rt::doubleValue(score) >= 0;
  cell.checkBtn()->setTitle(kCheckTitle, ui::ControlStateNormal);
  // Only works with a screen to practise them on offer the practice buttons.
  const bool practice = isParagraph(row) || isWord(row);
  cell.doBtn()->setHidden(done || !practice);
  cell.checkBtn()->setHidden(!done);
  cell.reDoBtn()->setHidden(!done || !practice);
  // A remarkType of -1 means there is no comment. The button then stays visible but grey, and
  // checkRow opens no panel for it.
  const bool noComment = rt::intValue(rt::valueForKey(row, "remarkType")) == -1;
  cell.checkBtn()->setBackgroundColor(noComment ? ui::Color::rgb255(220, 220, 220) : ui::Color::rgb255(75, 146, 238));
}

bool SVKESCSReadingVC::isParagraph(const rt::Json& row) {
  const int ntype = rt::intValue(rt::valueForKey(row, "ntype"));
  return ntype >= 1 && ntype <= 3;
}

bool SVKESCSReadingVC::isWord(const rt::Json& row) { return rt::intValue(rt::valueForKey(row, "ntype")) == 0; }

// An in-time row with score -1 and an ntype from 0 to 3 opens its practice screen. In the other
// cases false reports that the tap opened nothing.
bool SVKESCSReadingVC::openFromRow(const rt::Json& row) {
  if (status() != HomeworkTab::InTime || rt::intValue(rt::valueForKey(row, "score")) != -1) return false;
  if (isWord(row)) {
    openWord(row, false, false);
    return true;
  }
  if (!isParagraph(row)) return false;
  openParagraph(row, false, false, false);
  return true;
}

// Sets the uncomplete flag, which a plain tap in openFromRow leaves false. A row of another ntype
// is ignored.
void SVKESCSReadingVC::doRow(const rt::Json& row) {
  if (isWord(row)) return openWord(row, false, true);
  if (isParagraph(row)) openParagraph(row, false, true, true);
}

// isDoAgain is true on the overdue tab only; on another tab the work is reopened with that flag
// false, as after a plain tap.
void SVKESCSReadingVC::reDoRow(const rt::Json& row) {
  if (isWord(row)) return openWord(row, status() == HomeworkTab::Overdue, false);
  if (isParagraph(row)) openParagraph(row, status() == HomeworkTab::Overdue, false, true);
}

void SVKESCSReadingVC::openWord(const rt::Json& row, bool isDoAgain, bool isUncompleteWord) {
  auto navigation = navigationController();
  if (!navigation) return;
  std::weak_ptr<ReadAloudListPreview> preview = this->self<SVKESCSReadingVC>();
  auto screen = ui::makeScreen(WordReadAloudInputs::kScreen, [&](WordReadAloudInputs& inputs) {
    inputs.previewController = preview;
    inputs.homeworkId = rt::intValue(rt::valueForKey(row, "detId"));
    inputs.workId = rt::intValue(rt::valueForKey(row, "workId"));
    inputs.titleStr = rt::stringValue(rt::valueForKey(row, "workName"));
    inputs.endTimeStr = deadlineText(rt::valueForKey(row, "endTime"), "yyyy-MM-dd HH:mm:ss");
    inputs.readCount = rt::intValue(rt::valueForKey(row, "worknum"));
    inputs.isDoAgain = isDoAgain;
    inputs.isUncompleteWord = isUncompleteWord;
  });
  if (screen) navigation->pushViewController(screen, true);
}

void SVKESCSReadingVC::openParagraph(const rt::Json& row, bool isDoAgain, bool isUncompleteParag, bool wholeScore) {
  auto navigation = navigationController();
  if (!navigation) return;
  std::weak_ptr<ReadAloudListPreview> preview = this->self<SVKESCSReadingVC>();
  auto screen = ui::makeScreen(ParagraphReadAloudInputs::kScreen, [&](ParagraphReadAloudInputs& inputs) {
    inputs.previewController = preview;
    inputs.isDoAgain = isDoAgain;
    inputs.endTimeStr = deadlineText(rt::valueForKey(row, "endTime"), "yyyy-MM-dd HH:mm:ss");
    inputs.type = rt::intValue(rt::valueForKey(row, "ntype"));
    inputs.homeworkId = rt::intValue(rt::valueForKey(row, "detId"));
    inputs.workId = rt::intValue(rt::valueForKey(row, "workId"));
    inputs.homeworkName = rt::stringValue(rt::valueForKey(row, "workName"));
    inputs.count = rt::intValue(rt::valueForKey(row, "worknum"));
    const double score = rt::doubleValue(rt::valueForKey(row, "score"));
    // The do and redo buttons pass the score read as an integer, a plain tap passes it as the
    // double it was read as.
    inputs.maxScore = wholeScore ? static_cast<double>(rt::intValue(rt::valueForKey(row, "score"))) : score;
    inputs.isUncompleteParag = isUncompleteParag;
  });
  if (screen) navigation->pushViewController(screen, true);
}

// Does nothing while there is no table or no selected row.
void SVKESCSReadingVC::deselectSelectedRow() {
  if (!tableView()) return;
  if (auto path = tableView()->indexPathForSelectedRow()) tableView()->deselectRowAtIndexPath(*path, true);
}

void SVKESCSReadingVC::checkRow(SVKESCell&, const rt::Json& row) {
  const int type = rt::intValue(rt::valueForKey(row, "remarkType"));
  const std::string remark = rt::stringValue(rt::valueForKey(row, "remark"));
  currentRemark_ = remark.empty() ? std::string() : english::HomeworkManager::validateVideoFile(remark);
  if (type == -1) return;
  auto self = this->self<SVKESCSReadingVC>();
  // The pan recognizer is off while the panel is up, and removeTheRemark puts it back. The return
  // for type -1 has to come before this line, or the recognizer would be gone with no panel to
  // close.
  if (panRecognizer()) view()->removeGestureRecognizer(panRecognizer());
  const ui::Rect bounds = view()->bounds();
  // A touch beside the panel closes it.
  auto control = ui::Button::create(bounds);
  control->setBackgroundColor(ui::Color::rgb(0.16, 0.17, 0.21, 0.5));
  onTouchUpInside(control, self, &SVKESCSReadingVC::removeTheRemark);
  control_ = control;
  // The panel's 150 points are divided as title 0 to 50, rule 50 to 51, content 51 to 107 and
  // close button 107 to 150. Changing one height means moving the parts below it.
  remarkView_ = ui::View::create(ui::RectMake(0, 0, 280, 150));
  remarkView_->setCenter(ui::Point(bounds.size.width / 2, bounds.size.height / 2));
  remarkView_->setBackgroundColor(ui::Color::white(1));
  remarkView_->layer().setCornerRadius(20);
  remarkView_->setClipsToBounds(true);
  auto title = ui::Label::create(ui::RectMake(0, 0, 280, 50));
  title->setText("点评");
  title->setFont(ui::Font::systemFont(18));
  title->setTextAlignment(ui::TextAlignment::Center);
  remarkView_->addSubview(title);
  auto line = ui::View::create(ui::RectMake(0, 50, 280, 1));
  line->setBackgroundColor(ui::Color::rgb255(220, 220, 220));
  remarkView_->addSubview(line);
  auto close = ui::Button::create(ui::RectMake(0, 107, 280, 43));
  close->setTitle("关闭", ui::ControlStateNormal);
  close->setTitleColor(ui::Color::white(1), ui::ControlStateNormal);
  close->setBackgroundColor(ui::Color::rgb255(75, 146, 238));
  onTouchUpInside(close, self, &SVKESCSReadingVC::removeTheRemark);
  remarkView_->addSubview(close);
  // Stays null for a text comment, which makes playRemark return at once.
  remarkBtn_.reset();
  // Type 1 adds the play button and type 0 the text; with another type the panel has just its
  // title and close button.
  if (type == 1) {
    remarkBtn_ = ui::Button::create(ui::RectMake(0, 0, 27, 27));
    remarkBtn_->setCenter(ui::Point(140, 75));
    remarkBtn_->setImage(ui::Image::named(kRestingImage), ui::ControlStateNormal);
    onTouchUpInside(remarkBtn_, self, &SVKESCSReadingVC::playRemark);
    remarkView_->addSubview(remarkBtn_);
  } else if (type == 0) {
    auto text = ui::TextView::create(ui::RectMake(5, 51, 270, 56));
    text->setEditable(false);
    text->setFont(ui::Font::systemFont(15));
    text->setText(remark);
    remarkView_->addSubview(text);
  }
  control_->addSubview(remarkView_);
  view()->addSubview(control_);
  control_->setAlpha(0);
  // The animation blocks hold their own pointers, so they still have the views if removeTheRemark
  // clears the fields before they finish.
  auto panel = remarkView_;
  // The panel pops in: 0.25 seconds to half opacity and a scale of 1.2 by 1.1, then another 0.25
  // to full opacity and normal size.
  ui::View::animateWithDuration(
      0.25,
      [control, panel] {
        control->setAlpha(0.5);
        panel->setTransform(ui::AffineTransform::makeScale(1.2, 1.1));
      },
      [control, panel](bool) {
        ui::View::animateWithDuration(0.25, [control, panel] {
          control->setAlpha(1);
          panel->setTransform(ui::AffineTransform());
        });
      });
}

void SVKESCSReadingVC::playRemark() {
  // The same button again stops it; otherwise the comment's file plays on it.
  if (!remarkBtn_ || currentRemark_.empty()) return;
  playVoice(remarkBtn_, currentRemark_);
}

void SVKESCSReadingVC::removeTheRemark() {
  // The voice stops before remarkBtn_ is dropped, as playVoice was given that button to play on.
  stopTheVideo();
  if (panRecognizer()) view()->addGestureRecognizer(panRecognizer());
  // The fields are cleared at once, so remarkView() is null already during the fade. The local
  // pointer keeps the control for the animation and for its removal afterwards.
  auto control = control_;
  control_.reset();
  remarkView_.reset();
  remarkBtn_.reset();
  if (!control) return;
  ui::View::animateWithDuration(0.25, [control] { control->setAlpha(0); },
                                [control](bool) { control->removeFromSuperview(); });
}

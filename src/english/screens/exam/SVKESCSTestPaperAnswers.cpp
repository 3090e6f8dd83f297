// SVKESCSTestPaper: the answers (the options table and its taps, the store,
// the submission with its retry, the recordings uploaded).

#include <cmath>

#include "english/audio/SVKEUploadAudioFile.h"
#include "english/exam/ExamAnswerSheet.h"
#include "english/exam/MockExamManager.h"
#include "english/screens/exam/SVKESCSTestPaper.h"
#include "english/screens/exam/optionsCell.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"

namespace {

// Takes the pupil's answers in and sends them out. Taps in the options table and file keys from
// uploaded recordings both end in answers_, addressed by the question's position in the whole
// paper. upLoad completes and submits that sheet, or in practice only saves it. While
// uploadsPending_ is above zero it just notes the wish, and the last upload to answer calls it
// again. The table reads tableGroup_ and tableQuestion_, which showOptions sets, because the
// flow's own indices move on while the table is still on screen.
constexpr const char* kCellIdentifier = "abc";

// The height of an option's text in the system font 14, 230 points wide.
double textHeight(const std::string& text) {
  // No text needs no height; both callers then fall back to 55 points.
  if (text.empty()) return 0;
  auto label = ui::Label::create(ui::RectMake(0, 0, 230, 1000));
  label->setFont(ui::Font::systemFont(14));
  label->setNumberOfLines(0);
  label->setText(text);
  return std::ceil(label->sizeThatFits(ui::Size{230, 1000}).height);
}

// The row's letter is the key into the question's "options" object. A row without a letter, or a
// letter without an option, gives an empty string.
std::string optionText(const rt::Json& question, int row) {
  const std::string letter = ExamAnswerSheet::letterOfRow(row);
  if (letter.empty()) return {};
  const rt::Json& options = rt::valueForKey(question, "options");
  const rt::Json& text = rt::valueForKey(options, letter);
  return text.is_null() ? std::string() : rt::stringValue(text);
}

}  // namespace

// Replaces the paper and its answer sheet together, so positions in answers_ match questionDatas_.
// When it returns false both are left as they were.
bool SVKESCSTestPaper::readData() {
  auto paper = manager_->readPaper();
  if (!paper) return false;
  questionDatas_ = std::move(*paper);
  answers_ = ExamAnswerSheet::forGroups(questionDatas_);
  return true;
}

// The paper goes along only while needSave_ is set, which loadData does when it has to fetch one;
// for a restored paper the pointer is null.
void SVKESCSTestPaper::saveData() { manager_->save(answers_.records(), needSave_ ? &questionDatas_ : nullptr); }

void SVKESCSTestPaper::upLoad() {
  // Each upload answers once, by its time-out at the latest: the answers go
  // when the last recording handed over has its key (or has failed).
  if (uploadsPending_ > 0) {
    submitWhenUploaded_ = true;
    return;
  }
  submitWhenUploaded_ = false;
  // Done ahead of the practice branch, so the sheet is completed before it is saved there too.
  answers_.completeForSubmission(doWorkId);
  if (!isexam) {
    // Practice: nothing goes to the server.
    saveData();
    // click also serves the back button, so the exam has to be marked as over before it is called.
    isEnd_ = true;
    return click();
  }
  std::weak_ptr<SVKESCSTestPaper> weak = this->self<SVKESCSTestPaper>();
  manager_->submit(answers_.submissionBody(), [weak](bool accepted) {
    auto self = weak.lock();
    // A reply that arrives after the pupil has left must not raise an overlay or an alert.
    if (!self || self->left_) return;
    self->removeOverlay();
    if (!accepted) {
      return self->showGradientAlert(kSubmitFailedTag, "试卷提交失败", "你的作业被大灰狼吃啦，再提交一次吧", "再次提交",
                                     {"放弃考试"});
    }
    self->showOverlay(kReceived, 200);
    self->isEnd_ = true;
    self->saveData();
    self->after("click", 3.0, &SVKESCSTestPaper::click);
  });
  // Saves without waiting for the server's reply, so a refused submission has been saved as well.
  saveData();
}

void SVKESCSTestPaper::upLoadBefore() {
  // This overlay stays up through the pause and the new request, until the reply handled in upLoad
  // removes it.
  showOverlay(kRetrying, 150);
  isEnd_ = true;
  after("upLoad", 3.0, &SVKESCSTestPaper::upLoad);
}

void SVKESCSTestPaper::upLoadAudioAtPath(const std::string& path) {
  lastUploadPath_ = path;
  lastUploadNumber_ = ExamAnswerSheet::recordingNumber(path);
  // The recording also stays in the answer folder, where the pupil's review
  // plays it; the teacher's review plays the uploaded one.
  if (isexam) sendVidioFilePath(path);
}

void SVKESCSTestPaper::sendVidioFilePath(const std::string& path) {
  const auto recording = ExamAnswerSheet::recordingOf(path);
  // A path that names no answer is dropped before the count goes up, so it cannot hold back the
  // submission.
  if (!recording) return;
  // The answer's place in the paper: the questions of the groups before it, then its own.
  std::size_t position = 0;
  // With groups of 5, 5 and 4 questions, the recording of group 2, question 1 gets position 5 + 5
  // + 1 = 11, counted from 0.
  for (int g = 0; g < recording->first; ++g) position += static_cast<std::size_t>(std::max(questionCount(g), 0));
  position += static_cast<std::size_t>(recording->second);
  // Counted before the hand-over, so that even an immediate answer finds its upload in the count.
  ++uploadsPending_;
  std::weak_ptr<SVKESCSTestPaper> weak = this->self<SVKESCSTestPaper>();
  const auto answered = [weak](std::optional<std::pair<std::size_t, std::string>> key) {
    auto self = weak.lock();
    if (!self) return;
    --self->uploadsPending_;
    // A failed upload brings no key: its answer gets no file address here, but the count has still
    // gone down and the submission can proceed.
    if (key) self->answers_.setFileUrl(key->first, key->second);
    // Submits only if upLoad was already asked for and had to wait; otherwise the exam is still
    // running and more recordings may follow.
    if (self->uploadsPending_ == 0 && self->submitWhenUploaded_ && !self->left_) self->upLoad();
  };
  SVKEUploadAudioFile::shareUploader()->sendVidioFilePath(
      path, {{"answer", position}},
      [answered, position](const std::string& key) { answered(std::make_pair(position, key)); },
      [answered](const rt::Status&) { answered(std::nullopt); });
}

void SVKESCSTestPaper::showOptions() {
  // Fixes the question on show. playQuestionAudio advances m_, and after a group's last question
  // questionAudioIndex_, while the pupil can still tap; the tap must count for this question, not
  // the next.
  tableGroup_ = questionAudioIndex_;
  tableQuestion_ = m_;
  // A new question has no earlier choice to turn back to grey.
  restoreCell_.reset();
  const rt::Json& options = rt::valueForKey(question(tableGroup_, tableQuestion_), "options");
  if (!options.is_object()) return removeOptions();
  if (!optionsTable_) {
    optionsTable_ = ui::View::make<ui::TableView>(ui::RectMake(0, 124, 320, 240));
    optionsTable_->setScrollEnabled(false);
    optionsTable_->setBackgroundColor(ui::Color::clear());
    optionsTable_->setTableFooterView(ui::View::create(ui::RectMake(0, 0, 320, 0)));
    auto self = this->self<SVKESCSTestPaper>();
    optionsTable_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    optionsTable_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  }
  main_->addSubview(optionsTable_);
  optionsTable_->reloadData();
}

void SVKESCSTestPaper::removeOptions() {
  // The table object is kept, and showOptions puts the same one back for the next question.
  if (optionsTable_) optionsTable_->removeFromSuperview();
}

int SVKESCSTestPaper::numberOfRowsInSection(ui::TableView&, int) {
  // Without a valid question, as before the first showOptions when both indices are -1, question()
  // yields a null value and the table has no rows.
  const rt::Json& options = rt::valueForKey(question(tableGroup_, tableQuestion_), "options");
  return options.is_object() ? static_cast<int>(options.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> SVKESCSTestPaper::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<optionsCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = ui::TableViewCell::make<optionsCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    auto selected = ui::View::create(ui::RectMake(0, 0, 320, 55));
    selected->setBackgroundColor(ui::Color::rgb255(216, 233, 255));
    cell->setSelectedBackgroundView(selected);
  }
  const int row = indexPath.row;
  const std::string text = optionText(question(tableGroup_, tableQuestion_), row);
  cell->optionsTag()->setText(ExamAnswerSheet::letterOfRow(row));
  cell->optionsDetail()->setText(text);
  const double h = textHeight(text);
  // The label is at least 55 points high. At 55 the 20-point pin sits at (55 - 20) / 2 = 17.5,
  // centred on the row.
  const double labelHeight = h > 44 ? h + 11 : 55;
  cell->optionsDetail()->setFrame(ui::RectMake(55, 0, 260, labelHeight));
  cell->pin()->setFrame(ui::RectMake(15, (labelHeight - 20) / 2, 20, 20));
  // A reused cell may still look chosen from the question before, so image, letter colour and
  // background are all set back here.
  cell->pin()->setImage(ui::Image::named("KEicon-sel-bg"));
  cell->optionsTag()->setFrame(ui::RectMake(0, 0, 20, 20));
  cell->optionsTag()->setTextColor(ui::Color::gray());
  cell->contentView()->setBackgroundColor(ui::Color::white(1));
  return cell;
}

std::optional<double> SVKESCSTestPaper::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  const std::string text = optionText(question(tableGroup_, tableQuestion_), indexPath.row);
  const double h = textHeight(text);
  return h > 45 ? h + 10 : 55;
}

void SVKESCSTestPaper::willDisplayCell(ui::TableView&, const std::shared_ptr<ui::TableViewCell>& cell,
                                       const ui::IndexPath&) {
  cell->setBackgroundColor(ui::Color::white(1));
}

void SVKESCSTestPaper::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const int row = indexPath.row;
  const auto* grp = group(tableGroup_);
  if (grp) {
    // The question's place in the paper: the questions of the groups before it, then its own.
    std::size_t position = 0;
    for (int g = 0; g < tableGroup_; ++g) position += static_cast<std::size_t>(questionCount(g));
    position += static_cast<std::size_t>(std::max(tableQuestion_, 0));
    // Recorded before the cell is looked up, so the choice counts even if the table has no cell to
    // highlight.
    answers_.choose(position, row, question(tableGroup_, tableQuestion_), grp->types);
  }
  auto cell = std::dynamic_pointer_cast<optionsCell>(tableView.cellForRowAtIndexPath(indexPath));
  if (!cell) return;
  cell->contentView()->setBackgroundColor(ui::Color::rgb255(216, 233, 255));
  // Tapping the chosen row again finds the same cell, which must not be greyed.
  if (auto before = restoreCell_.lock(); before && before != cell) {
    before->pin()->setImage(ui::Image::named("KEicon-sel-bg"));
    before->optionsTag()->setTextColor(ui::Color::gray());
    before->contentView()->setBackgroundColor(ui::Color::white(1));
  }
  restoreCell_ = cell;
  cell->optionsTag()->setTextColor(ui::Color::white(1));
  cell->pin()->setImage(ui::Image::named("KEoption-bg"));
}

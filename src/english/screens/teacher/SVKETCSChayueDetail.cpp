/*
 * Shows one published work pupil by pupil, lets the teacher play recordings, send written or
 * spoken comments and mark the work. TeacherWorkReview makes the requests and answers through
 * reviewReplied, which rebuilds the sections and reloads the table; the table methods only read
 * what was built. currentPage chooses between two layouts: mock exam (true), with answers fetched
 * when a pupil is opened, and reading (false), with one prepared row per pupil. Groups, headers
 * and reading rows are matched by section number, so they have to be filled in the same order.
 * Header, row and answer recordings share one player, and starting one stops the one before.
 */
#include "english/screens/teacher/SVKETCSChayueDetail.h"

#include <cstdio>

#include "common/base/ControlActions.h"
#include "common/widgets/MyIndicatorView.h"
#include "english/screens/shell/EnglishTitleBar.h"
#include "english/screens/teacher/SVKETCSSimulationCell.h"
#include "english/screens/teacher/SVKETCSTaskCell.h"
#include "english/screens/teacher/SVKETMainVC.h"
#include "english/screens/teacher/SVKETMenuVC.h"
#include "english/screens/teacher/TeacherVoiceRecorder.h"
#include "english/session/SVKECSXYY.h"
#include "english/teacher/TeacherVoiceNote.h"
#include "english/teacher/review/MockExamAverages.h"
#include "english/teacher/review/ReviewListPages.h"
#include "english/teacher/review/TeacherComment.h"
#include "platform/runtime/time/Date.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/Screen.h"

namespace chayue_detail_screen {
namespace {

const ui::Color kBlue = ui::Color::rgb(0.1, 0.4, 1.0);
const ui::Color kGrey = ui::Color::rgb(0.4, 0.4, 0.4);
const ui::Color kBackground = ui::Color::rgb255(236, 236, 236);
// The panel, table, headers and mark bar are laid out at this fixed width, while the view and
// title bar take the width of the screen.
constexpr double kWidth = 320;
constexpr double kMarkBarHeight = 47;
// Tags of the subviews makeHeader puts into a header. They are looked up from that header, so they
// have to differ from each other and from kPlayButtonTag, not from tags elsewhere on the screen.
constexpr int kNameTag = 1;
constexpr int kCentreTag = 2;
constexpr int kRightTag = 3;
constexpr int kMarkerTag = 4;

// Narrows a long long to int, which suits counts, scores and states. A pupil's id is not read this
// way: showOrHeaden passes it on as the raw value.
int integerOf(const rt::Json& dict, const char* key) {
  return static_cast<int>(rt::longLongValue(rt::valueForKey(dict, key)));
}
std::string textOf(const rt::Json& dict, const char* key) {
  return rt::stringValue(rt::valueForKey(dict, key));
}

std::shared_ptr<ui::Label> label(const ui::Rect& frame, double size, const ui::Color& colour) {
  auto made = ui::Label::create(frame);
  made->setFont(ui::Font::systemFont(size));
  made->setTextColor(colour);
  made->setBackgroundColor(ui::Color::clear());
  return made;
}

// Gives null when the tag is missing or is not a label. The section builders use the result
// unchecked, so makeHeader has to add the name, centre and right labels to every header.
std::shared_ptr<ui::Label> labelOf(const std::shared_ptr<ui::Button>& header, int tag) {
  return std::dynamic_pointer_cast<ui::Label>(header->viewWithTag(tag));
}

}  // namespace
}  // namespace chayue_detail_screen

// The order matters: the views come first because replies write to the labels, table and spinner,
// and the load comes last because buildReadingSections calls stopPlaying, which uses
// recordingPlayer_ without a null check. The callbacks hold the screen weakly, so a reply after it
// is gone does nothing.
void SVKETCSChayueDetail::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  creatUIFace();
  std::weak_ptr<SVKETCSChayueDetail> weak = this->self<SVKETCSChayueDetail>();
  review_ = TeacherWorkReview::create(
      detail, currentPage, nType, [weak](TeacherWorkReview::Event event, const std::string& error) {
        if (auto screen = weak.lock()) screen->reviewReplied(event, error);
      });
  recordingPlayer_ = ReviewRecordingPlayer::create([weak](ReviewRecordingPlayer::Outcome outcome) {
    if (auto screen = weak.lock()) screen->recordingEnded(outcome);
  });
  indicator_->startAnimating();
  review_->loadWorkDetailData();
}

// Swaps the icon of a header's play button. It does nothing for section -1 (nothing playing), for
// a section that no longer exists, or for a header without a play button, so callers need not
// check first.
void SVKETCSChayueDetail::showPlaying(int section, bool playing) {
  auto header = headView(section);
  if (!header) return;
  if (auto button = std::dynamic_pointer_cast<ui::Button>(header->viewWithTag(kPlayButtonTag)))
    button->setImage(ui::Image::named(playing ? kPlayingSound : kIdleSound),
                     ui::ControlStateNormal);
}

// Ends whatever is playing and puts both possible icons back, the header's and the comment row's.
// Afterwards playingSection_ is -1 and playingCell_ is empty, the state that every start of a
// recording begins from.
void SVKETCSChayueDetail::stopPlaying() {
  recordingPlayer_->stop();
  showPlaying(playingSection_, false);
  playingSection_ = -1;
  if (auto cell = playingCell_.lock(); cell && cell->playBtn())
    cell->playBtn()->setImage(ui::Image::named("KEicon_sound-03"), ui::ControlStateNormal);
  playingCell_.reset();
}

// Works as a toggle. With section 2 playing, a tap on 2 stops it and returns, while a tap on 3
// stops 2 and starts 3. The old section has to be copied first because stopPlaying sets it to -1.
void SVKETCSChayueDetail::playSpeakingHeadView(int section) {
  const int before = playingSection_;
  stopPlaying();
  if (before == section) return;
  if (section < 0 || static_cast<size_t>(section) >= groups_.size()) return;
  // The section is noted and its icon set before play is called, so that recordingEnded finds the
  // right header to reset however soon it is called.
  playingSection_ = section;
  showPlaying(section, true);
  recordingPlayer_->play(
      chayue_detail_screen::textOf(groups_[static_cast<size_t>(section)].dic, "videoFile"));
}

void SVKETCSChayueDetail::playAnswer(const std::string& fileUrl) {
  // One recording at a time: an answer stops whatever played before.
  stopPlaying();
  recordingPlayer_->play(fileUrl);
}

// The same toggle for the comment recording inside a pupil's row. Whether this row was already
// playing is decided before stopPlaying, which forgets the row.
void SVKETCSChayueDetail::playTaskCellDianping(SVKETCSTaskCell& cell) {
  const bool again = playingCell_.lock().get() == &cell;
  stopPlaying();
  if (again || !cell.playBtn()) return;
  // Only a weak reference is kept, since buildReadingSections replaces the rows on each load;
  // every use locks it and checks for null.
  playingCell_ = std::static_pointer_cast<SVKETCSTaskCell>(cell.shared_from_this());
  cell.playBtn()->setImage(ui::Image::named(kPlayingSound), ui::ControlStateNormal);
  recordingPlayer_->play(chayue_detail_screen::textOf(cell.studentDic, "msgcont"));
}

// Starts a spoken comment. The mark button, table and back button are locked until longPressEnd,
// so the teacher can't leave, mark or scroll in the middle of a recording; each press that begins
// must therefore reach longPressEnd.
void SVKETCSChayueDetail::longPressBegin(ui::GestureRecognizer& press, int section) {
  // As before a written comment: whatever plays stops.
  stopPlaying();
  SVKECSXYY::shareSingleton()->audio_stop();
  markButton_->setUserInteractionEnabled(false);
  table_->setUserInteractionEnabled(false);
  backButton_->setUserInteractionEnabled(false);
  // Made on the first press and kept afterwards, because cancelRecord is still asked about it once
  // the recording has ended. Until then it is null, which the other long press methods check.
  if (!voiceRecorder_) voiceRecorder_ = TeacherVoiceRecorder::create();
  const auto seconds = static_cast<long long>(rt::Date::now().timeIntervalSince1970());
  const auto file = TeacherVoiceNote::commentFile(SVKECSXYY::shareSingleton()->userId, seconds);
  (void)section;
  // The title bar ends where the header panel (117 points) above the table begins.
  const double titleBottom = table_->frame().origin.y - 117;
  voiceRecorder_->begin(view(), file, press.locationInView(view()), titleBottom);
  // Kept because the name is built from the second the press began and could not be worked out
  // again when it ends.
  voiceFile_ = file;
}

void SVKETCSChayueDetail::longPressChanged(ui::GestureRecognizer& press) {
  if (voiceRecorder_) voiceRecorder_->moved(press.locationInView(view()));
}

bool SVKETCSChayueDetail::cancelRecord() const { return voiceRecorder_ && voiceRecorder_->cancelRecord(); }

// Unlocks the screen before anything else, so the controls come back even when no recorder was
// made. The recorder then reports an outcome, and only Kept goes on to the upload.
void SVKETCSChayueDetail::longPressEnd(long long swId, bool success) {
  markButton_->setUserInteractionEnabled(true);
  table_->setUserInteractionEnabled(true);
  backButton_->setUserInteractionEnabled(true);
  if (!voiceRecorder_) return;
  std::weak_ptr<SVKETCSChayueDetail> weak = this->self<SVKETCSChayueDetail>();
  // Copied so that the callback uploads this press's recording even if a later press has already
  // changed voiceFile_.
  const auto file = voiceFile_;
  voiceRecorder_->end(success, [weak, swId, file](TeacherVoiceRecorder::Outcome outcome, int seconds) {
    auto screen = weak.lock();
    if (!screen) return;
    if (outcome == TeacherVoiceRecorder::Outcome::TooShort) screen->alert(TeacherVoiceRecorder::kTooShort);
    // A recording the teacher cancelled leaves the rows as they are. A too short one that was not
    // cancelled gives the alert and then a fresh load, which builds new rows.
    if (outcome != TeacherVoiceRecorder::Outcome::Kept) {
      // Nothing recorded (no microphone) or too short: the row takes a press again.
      if (!screen->cancelRecord()) screen->review_->loadWorkDetailData();
      return;
    }
    // Shown before the upload starts, so one tip covers both the upload and the sending of the
    // comment. CommentEnded or a failed upload takes it away.
    screen->showSendingTip();
    screen->voiceNote_ = TeacherVoiceNote::upload(file, seconds, [weak, swId](const TeacherVoiceNote& note) {
      if (auto screen = weak.lock()) screen->voiceUploaded(swId, note);
    });
  });
}

// Second half of a spoken comment: sends the uploaded file's key as the comment, or reports the
// failure and reloads the pupils.
void SVKETCSChayueDetail::voiceUploaded(long long swId, const TeacherVoiceNote& note) {
  // Key and state are read before voiceNote_ is reset, because the reset may free the very object
  // that note refers to.
  const std::string key = note.fileKey();
  const bool uploaded = note.state() == TeacherVoiceNote::State::Uploaded;
  voiceNote_.reset();
  // Goes to review_ directly instead of through sendComment, as the sending tip is already up. The
  // 1 is the kind that goes with a file key; written comments from a row are sent without naming a
  // kind.
  if (uploaded) return review_->sendComment(swId, key, 1);
  if (tipsView_) tipsView_->removeFromSuperview();
  alert(TeacherComment::kFailedText);
  // The row gets its long press back from the pupils' records.
  indicator_->startAnimating();
  review_->loadWorkDetailData();
}

// Called by the player when a recording is over. It resets the same state as stopPlaying but has
// no need to stop the player, and it alerts only when there was no address or playing failed.
void SVKETCSChayueDetail::recordingEnded(ReviewRecordingPlayer::Outcome outcome) {
  showPlaying(playingSection_, false);
  playingSection_ = -1;
  if (auto cell = playingCell_.lock(); cell && cell->playBtn())
    cell->playBtn()->setImage(ui::Image::named("KEicon_sound-03"), ui::ControlStateNormal);
  playingCell_.reset();
  if (outcome == ReviewRecordingPlayer::Outcome::NoAddress)
    alert(ReviewRecordingPlayer::kNoAddressText);
  if (outcome == ReviewRecordingPlayer::Outcome::Failed) alert(ReviewRecordingPlayer::kFailedText);
}

// Builds everything that can be shown from detail alone, before any request is made; the replies
// later overwrite the two summary labels. The mark bar and spinner are added after the table
// because they lie over it.
void SVKETCSChayueDetail::creatUIFace() {
  auto self = this->self<SVKETCSChayueDetail>();
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  view()->setFrame(ui::RectMake(0, 0, bounds.size.width, bounds.size.height));
  view()->setBackgroundColor(chayue_detail_screen::kBackground);

  auto bar = EnglishTitleBar::create("", EnglishTitleBar::Left::Back, bounds.size.width);
  backButton_ = bar->leftButton();
  onTouchUpInside(backButton_, self, &SVKETCSChayueDetail::backTo);
  titleLabel_ = bar->titleLabel();
  titleLabel_->setText(
      chayue_detail_screen::textOf(detail, currentPage ? "chapterName" : "workName"));
  view()->addSubview(bar);
  const double top = bar->frame().size.height;

  // The height of 117 is repeated in tableTop below and in longPressBegin, which subtracts it from
  // the table's top to find the end of the title bar; change all three together. The last 20
  // points are a strip in the background colour that sets the panel off from the table.
  auto panel = ui::View::create(ui::RectMake(0, top, chayue_detail_screen::kWidth, 117));
  panel->setBackgroundColor(ui::Color::white(1));
  classLabel_ = chayue_detail_screen::label(ui::RectMake(10, 0, 300, 50), 17, ui::Color::black());
  classLabel_->setText(chayue_detail_screen::textOf(detail, "className"));
  panel->addSubview(classLabel_);
  deadlineLabel_ =
      chayue_detail_screen::label(ui::RectMake(10, 50, 300, 20), 13, chayue_detail_screen::kGrey);
  deadlineLabel_->setText(ReviewListPages::deadlineText(rt::valueForKey(detail, "endTime")));
  panel->addSubview(deadlineLabel_);
  const bool exam = currentPage;
  completionLabel_ =
      chayue_detail_screen::label(ui::RectMake(10, 70, 90, 27), 13, chayue_detail_screen::kGrey);
  // The two kinds of work name their counts differently. An exam with completeNumber 12 and
  // publishNumber 30 gives "完成:12/30"; a reading work takes the same pair from completeCount and
  // stuCount.
  completionLabel_->setText(
      "完成:" +
      std::to_string(
          chayue_detail_screen::integerOf(detail, exam ? "completeNumber" : "completeCount")) +
      "/" +
      std::to_string(chayue_detail_screen::integerOf(detail, exam ? "publishNumber" : "stuCount")));
  panel->addSubview(completionLabel_);
  // Moves both labels right for an exam, to x 120 and 220; the second, 100 wide, then ends exactly
  // at the 320 of the panel.
  const double shift = exam ? 20 : 0;
  summary2_ = chayue_detail_screen::label(ui::RectMake(100 + shift, 70, 100, 27), 13,
                                          chayue_detail_screen::kGrey);
  summary2_->setTag(2);
  summary2_->setText(exam ? "客观题平均0分" : "60分以上:");
  panel->addSubview(summary2_);
  summary1_ = chayue_detail_screen::label(ui::RectMake(200 + shift, 70, 100, 27), 13,
                                          chayue_detail_screen::kGrey);
  summary1_->setTag(1);
  summary1_->setText(exam ? "主观题平均0分" : "平均分:");
  panel->addSubview(summary1_);
  auto strip = ui::View::create(ui::RectMake(0, 97, chayue_detail_screen::kWidth, 20));
  strip->setBackgroundColor(chayue_detail_screen::kBackground);
  panel->addSubview(strip);
  view()->addSubview(panel);

  const double tableTop = top + 117;
  table_ = ui::TableView::create(
      ui::RectMake(0, tableTop, chayue_detail_screen::kWidth, bounds.size.height - tableTop));
  table_->setBackgroundColor(chayue_detail_screen::kBackground);
  // The mark bar covers the bottom 47 points of the table; the inset lets the last row scroll up
  // clear of it.
  table_->setContentInset(ui::EdgeInsets{0, 0, chayue_detail_screen::kMarkBarHeight, 0});
  table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(table_);

  markButton_ = ui::Button::create(
      ui::RectMake(0, bounds.size.height - chayue_detail_screen::kMarkBarHeight,
                   chayue_detail_screen::kWidth, chayue_detail_screen::kMarkBarHeight));
  markButton_->setBackgroundImage(ui::Image::named("KEbtn-bottom-bg.png"), ui::ControlStateNormal);
  markButton_->setAlpha(0.9);
  const bool marked = chayue_detail_screen::integerOf(detail, "status") != 0;
  markButton_->setTitle(marked ? kMarkedText : kMarkText, ui::ControlStateNormal);
  markButton_->setTitleColor(marked ? chayue_detail_screen::kGrey : chayue_detail_screen::kBlue,
                             ui::ControlStateNormal);
  // A work that arrives already marked gets no action at all, so its button does nothing. One
  // marked while the screen is open keeps the action, which is why piyue looks at the title.
  if (!marked) onTouchUpInside(markButton_, self, &SVKETCSChayueDetail::piyue);
  view()->addSubview(markButton_);

  indicator_ = MyIndicatorView::create(ui::RectMake(145, 245, 30, 30), nullptr);
  view()->addSubview(indicator_);
}

void SVKETCSChayueDetail::alert(const std::string& message) {
  ui::AlertView::create("提示", message, nullptr, "确定")->show();
}

// Every reply of TeacherWorkReview ends up here. Pupils rebuilds all sections, which closes an
// open one and drops the exam answers fetched so far; Answers fills a single section and leaves
// the rest alone.
void SVKETCSChayueDetail::reviewReplied(TeacherWorkReview::Event event, const std::string& error) {
  using Event = TeacherWorkReview::Event;
  switch (event) {
    case Event::Summary: {
      // Puts the reading wording into the labels, with the average to one decimal: 86.27 becomes
      // "平均分:86.3". The averages of an exam are set by buildMockExamSections.
      const rt::Json& summary = review_->summary();
      char average[32];
      std::snprintf(average, sizeof average, "%.1f",
                    rt::doubleValue(rt::valueForKey(summary, "average")));
      summary1_->setText(std::string("平均分:") + average);
      summary2_->setText("60分以上:" + chayue_detail_screen::textOf(summary, "standardCount") +
                         "/" + chayue_detail_screen::textOf(summary, "stuCount"));
      return;
    }
    case Event::Pupils:
      indicator_->stopAnimating();
      if (currentPage) {
        buildMockExamSections();
      } else {
        buildReadingSections();
      }
      table_->reloadData();
      return;
    case Event::Answers: {
      indicator_->stopAnimating();
      // showOrHeaden noted this index before it asked for the answers. The bounds check covers a
      // load in between that left fewer pupils.
      if (indexSectionClicked_ < groups_.size())
        groups_[indexSectionClicked_].array = review_->answers();
      table_->reloadData();
      return;
    }
    case Event::Marked: {
      alert(kMarkedAlert);
      // The menu's not-marked counts are now out of date. The teacher's container is looked for
      // among the controllers below this one on the navigation stack and its menu is told to ask
      // again; without such a container nothing is refreshed.
      if (auto navigation = navigationController()) {
        for (const auto& controller : navigation->viewControllers()) {
          if (auto container = std::dynamic_pointer_cast<SVKETMainVC>(controller))
            container->menuVC()->loadNotMarkedCount();
        }
      }
      // Tells the opener which row of which mode was marked. The mode goes along because a row
      // number alone does not say which of the lists it belongs to.
      if (onMarked) onMarked(currentPage, indexPath);
      markButton_->setTitle(kMarkedText, ui::ControlStateNormal);
      markButton_->setTitleColor(chayue_detail_screen::kGrey, ui::ControlStateNormal);
      return;
    }
    case Event::MarkFailed:
      alert(error.empty() ? "批阅失败" : error);
      return;
    case Event::Commented:
      alert(TeacherComment::kDoneText);
      return;
    case Event::CommentRefused:
      alert(TeacherComment::kFailedText);
      return;
    case Event::CommentEnded:
      // Takes the sending tip away and starts the spinner. No load is begun here; the spinner runs
      // until a Pupils, Answers or Failed event stops it.
      if (tipsView_) tipsView_->removeFromSuperview();
      indicator_->startAnimating();
      return;
    case Event::Failed:
      // The spinner stops and the teacher is told, so a failed load never hangs.
      indicator_->stopAnimating();
      if (!error.empty()) alert(error);
      table_->reloadData();
      return;
  }
}

// Makes the frame of a pupil's header, a button whose whole area opens or closes the section; the
// builders fill in the texts. The section number is fixed in its action, so a header is valid only
// at the position it was made for.
std::shared_ptr<ui::Button> SVKETCSChayueDetail::makeHeader(int section) {
  auto header = ui::Button::create(ui::RectMake(0, 0, chayue_detail_screen::kWidth, 44));
  header->setBackgroundColor(ui::Color::white(1));
  header->setTag(kHeaderTagBase + section);
  auto name = chayue_detail_screen::label(ui::RectMake(10, 0, 100, 44), 15, ui::Color::black());
  name->setTag(chayue_detail_screen::kNameTag);
  header->addSubview(name);
  auto centre =
      chayue_detail_screen::label(ui::RectMake(110, 0, 95, 44), 14, chayue_detail_screen::kGrey);
  centre->setTag(chayue_detail_screen::kCentreTag);
  centre->setTextAlignment(ui::TextAlignment::Center);
  header->addSubview(centre);
  // Ends before the play button (262) so a score is never covered.
  auto right =
      chayue_detail_screen::label(ui::RectMake(205, 0, 55, 44), 14, chayue_detail_screen::kBlue);
  right->setTag(chayue_detail_screen::kRightTag);
  right->setTextAlignment(ui::TextAlignment::Center);
  header->addSubview(right);
  auto marker = ui::ImageView::create(ui::Image::named("KEnotice"));
  marker->setFrame(ui::RectMake(300, 4, 10, 10));
  marker->setTag(chayue_detail_screen::kMarkerTag);
  marker->setHidden(true);
  header->addSubview(marker);
  // The screen keeps its headers in headViewArray_, so a strong reference in the action would make
  // the two keep each other alive.
  std::weak_ptr<SVKETCSChayueDetail> weak = this->self<SVKETCSChayueDetail>();
  header->addTarget(
      this,
      [weak, section](ui::Control&) {
        if (auto screen = weak.lock()) screen->showOrHeaden(section);
      },
      ui::ControlEventTouchUpInside);
  return header;
}

void SVKETCSChayueDetail::sendComment(long long swId, const std::string& text, int kind) {
  showSendingTip();
  review_->sendComment(swId, text, kind);
}

// The tip is made once and reused, since hiding it only takes it off its superview.
void SVKETCSChayueDetail::showSendingTip() {
  if (!tipsView_) {
    tipsView_ = ui::View::create(ui::RectMake(60, 200, 200, 60));
    tipsView_->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.7));
    auto message =
        chayue_detail_screen::label(ui::RectMake(0, 0, 200, 60), 14, ui::Color::white(1));
    message->setTextAlignment(ui::TextAlignment::Center);
    message->setText("正在发送点评,请稍候!");
    tipsView_->addSubview(message);
  }
  view()->addSubview(tipsView_);
}

// Gives null outside the range, and also for a mock exam, whose builder never fills cellArray_.
std::shared_ptr<SVKETCSTaskCell> SVKETCSChayueDetail::taskCell(int section) const {
  if (section < 0 || static_cast<size_t>(section) >= cellArray_.size()) return nullptr;
  return cellArray_[static_cast<size_t>(section)];
}

// Makes one group, one header and one ready row per pupil, all at the pupil's index. Rows are
// built up front instead of on demand because each section has just one and it carries its own
// callbacks.
void SVKETCSChayueDetail::buildReadingSections() {
  // The headers are made anew: a recording playing from the old ones ends.
  stopPlaying();
  groups_.clear();
  headViewArray_.clear();
  cellArray_.clear();
  std::weak_ptr<SVKETCSChayueDetail> weak = this->self<SVKETCSChayueDetail>();
  const rt::Json& pupils = review_->pupils();
  const bool hideCount = chayue_detail_screen::integerOf(detail, "ntype") == 3;
  for (size_t i = 0; i < pupils.size(); ++i) {
    const rt::Json& pupil = pupils[i];
    groups_.push_back(SVKETCSGroupModel{pupil, {}, false});
    auto header = makeHeader(static_cast<int>(i));
    chayue_detail_screen::labelOf(header, chayue_detail_screen::kNameTag)
        ->setText(chayue_detail_screen::textOf(pupil, "userName"));
    auto centre = chayue_detail_screen::labelOf(header, chayue_detail_screen::kCentreTag);
    centre->setHidden(hideCount);
    // A pupil with readNum 0 gets "未完成", no play button and a header that can't be tapped. With
    // readNum 3 and score 86 the header shows "3次" and "86分", the count being left out when the
    // work's ntype is 3.
    if (chayue_detail_screen::integerOf(pupil, "readNum") < 1) {
      chayue_detail_screen::labelOf(header, chayue_detail_screen::kRightTag)->setText("未完成");
      // Nothing to open: no reading, no comment.
      header->setEnabled(false);
    } else {
      if (!hideCount) centre->setText(chayue_detail_screen::textOf(pupil, "readNum") + "次");
      chayue_detail_screen::labelOf(header, chayue_detail_screen::kRightTag)
          ->setText(std::to_string(chayue_detail_screen::integerOf(pupil, "score")) + "分");
      header->viewWithTag(chayue_detail_screen::kMarkerTag)
          ->setHidden(!rt::boolValue(rt::valueForKey(pupil, "ispatch")));
      auto play = ui::Button::create(ui::RectMake(262, 7, 30, 30));
      // showPlaying finds the button by this tag when it changes the icon.
      play->setTag(kPlayButtonTag);
      play->setImage(ui::Image::named(kIdleSound), ui::ControlStateNormal);
      const int section = static_cast<int>(i);
      play->addTarget(
          this,
          [weak, section](ui::Control&) {
            if (auto screen = weak.lock()) screen->playSpeakingHeadView(section);
          },
          ui::ControlEventTouchUpInside);
      header->addSubview(play);
    }
    headViewArray_.push_back(header);
    // A row is made even for a pupil who has read nothing and whose header won't open. Rows are
    // found by section number, so leaving one out would give every later pupil the wrong row.
    auto row = ui::TableViewCell::make<SVKETCSTaskCell>(ui::TableViewCellStyle::Default,
                                                        SVKETCSTaskCell::kReuseIdentifier);
    row->studentDic = pupil;
    row->onSend = [weak](long long swId, const std::string& text) {
      if (auto screen = weak.lock()) screen->sendComment(swId, text);
    };
    const int section = static_cast<int>(i);
    // Any state other than Began and Changed counts as the end, so a press that is cancelled or
    // fails also gets to longPressEnd and unlocks the controls.
    row->onPress = [weak, section](ui::GestureRecognizerState state, ui::GestureRecognizer& press, long long swId,
                                   bool success) {
      auto screen = weak.lock();
      if (!screen) return;
      if (state == ui::GestureRecognizerState::Began) return screen->longPressBegin(press, section);
      if (state == ui::GestureRecognizerState::Changed) return screen->longPressChanged(press);
      screen->longPressEnd(swId, success);
    };
    // Answers false once the screen is gone.
    row->cancelRecord = [weak] {
      auto screen = weak.lock();
      return screen && screen->cancelRecord();
    };
    row->onPlay = [weak](SVKETCSTaskCell& cell) {
      if (auto screen = weak.lock()) screen->playTaskCellDianping(cell);
    };
    row->reloadSubView();
    cellArray_.push_back(row);
  }
}

// Makes a group and a header per pupil but no rows: those come from the table's reuse queue once
// the answers are there. The groups start with empty answers, which is how showOrHeaden knows that
// it has to fetch them.
void SVKETCSChayueDetail::buildMockExamSections() {
  groups_.clear();
  headViewArray_.clear();
  const rt::Json& pupils = review_->pupils();
  const MockExamAverages averages = MockExamAverages::of(pupils);
  for (size_t i = 0; i < pupils.size(); ++i) {
    const rt::Json& pupil = pupils[i];
    groups_.push_back(SVKETCSGroupModel{pupil, {}, false});
    auto header = makeHeader(static_cast<int>(i));
    chayue_detail_screen::labelOf(header, chayue_detail_screen::kNameTag)
        ->setText(chayue_detail_screen::textOf(pupil, "userName"));
    // Status 0 means there is nothing to open. The header stays enabled here, unlike in the
    // reading layout; showOrHeaden turns the tap down by the same test.
    if (chayue_detail_screen::integerOf(pupil, "status") != 0) {
      chayue_detail_screen::labelOf(header, chayue_detail_screen::kCentreTag)
          ->setText("客观题" + chayue_detail_screen::textOf(pupil, "objectiveQuesScore") + "分");
      chayue_detail_screen::labelOf(header, chayue_detail_screen::kRightTag)
          ->setText("主观题" + chayue_detail_screen::textOf(pupil, "subjectiveQuesScore") + "分");
      header->viewWithTag(chayue_detail_screen::kMarkerTag)
          ->setHidden(!MockExamAverages::handedInLate(pupil, detail));
    } else {
      chayue_detail_screen::labelOf(header, chayue_detail_screen::kCentreTag)->setHidden(true);
      chayue_detail_screen::labelOf(header, chayue_detail_screen::kRightTag)->setText("未完成");
    }
    headViewArray_.push_back(header);
  }
  // Replaces the zero averages that creatUIFace put in as a start.
  summary2_->setText(averages.objectiveText());
  summary1_->setText(averages.subjectiveText());
}

// Null for any number outside the range, including the -1 that playingSection_ holds when nothing
// plays; showPlaying relies on this.
std::shared_ptr<ui::Button> SVKETCSChayueDetail::headView(int section) const {
  if (section < 0 || static_cast<size_t>(section) >= headViewArray_.size()) return nullptr;
  return headViewArray_[static_cast<size_t>(section)];
}

// Opens a section and closes the others, so at most one is open. With section 1 open, a tap on 1
// closes it, while a tap on 2 closes 1 and opens 2.
void SVKETCSChayueDetail::showOrHeaden(int section) {
  if (section < 0 || static_cast<size_t>(section) >= groups_.size()) return;
  auto& tapped = groups_[static_cast<size_t>(section)];
  if (currentPage && chayue_detail_screen::integerOf(tapped.dic, "status") == 0) return;
  // Worked out before the loop, which clears the tapped group's flag along with the rest.
  const bool open = !tapped.isclicked;
  for (auto& group : groups_) group.isclicked = false;
  tapped.isclicked = open;
  // Answers are fetched on the first opening and then kept in the group until the next rebuild.
  // While they are on their way the section is open but has no rows; a reply without answers is
  // asked for again at the next opening.
  if (currentPage && open && tapped.array.empty()) {
    indexSectionClicked_ = static_cast<size_t>(section);
    indicator_->startAnimating();
    review_->getPaperAnswer(rt::valueForKey(tapped.dic, "id"));
  }
  table_->reloadData();
}

void SVKETCSChayueDetail::piyue() {
  // The title serves as the marked state here: the Marked event sets it, and the button's action
  // stays attached after that.
  if (markButton_->currentTitle() == kMarkedText) {
    alert(TeacherMarking::kAlreadyMarked);
    return;
  }
  // A second tap while the request is running is ignored, so the work is not sent for marking
  // twice.
  if (review_->marking()) return;
  // A returned text is the reason why marking did not start and is shown at once. An empty one
  // means the result comes later as Marked or MarkFailed.
  const std::string refusal = review_->mark();
  if (!refusal.empty()) alert(refusal);
}

void SVKETCSChayueDetail::backTo() {
  auto navigation = navigationController();
  if (!navigation) return;
  // Stopped before the pop so that a recording does not play on over the list.
  stopPlaying();
  // The list reloads and deselects its row as it appears again.
  navigation->popViewControllerAnimated(true);
}

int SVKETCSChayueDetail::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<int>(groups_.size());
}

// A closed section has no rows. An open one has a single comment row for reading, or one row per
// question for an exam, which is 0 until the answers arrive.
int SVKETCSChayueDetail::numberOfRowsInSection(ui::TableView&, int section) {
  if (section < 0 || static_cast<size_t>(section) >= groups_.size()) return 0;
  const auto& group = groups_[static_cast<size_t>(section)];
  if (!group.isclicked) return 0;
  return currentPage ? static_cast<int>(group.array.size()) : 1;
}

std::shared_ptr<ui::TableViewCell> SVKETCSChayueDetail::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const auto& group = groups_.at(static_cast<size_t>(indexPath.section));
  // Reading rows are the kept ones, not reused cells, so a row still belongs to the same pupil
  // after a table reload.
  if (!currentPage) {
    auto row = cellArray_.at(static_cast<size_t>(indexPath.section));
    row->setBackgroundColor(chayue_detail_screen::kBackground);
    return row;
  }
  auto cell = std::dynamic_pointer_cast<SVKETCSSimulationCell>(
      tableView.dequeueReusableCellWithIdentifier(SVKETCSSimulationCell::kReuseIdentifier));
  if (!cell)
    cell = ui::TableViewCell::make<SVKETCSSimulationCell>(ui::TableViewCellStyle::Default,
                                                          SVKETCSSimulationCell::kReuseIdentifier);
  cell->setBackgroundColor(chayue_detail_screen::kBackground);
  const rt::Json& answers = group.array.at(static_cast<size_t>(indexPath.row));
  // One entry holds the answers to one question, and its first answer gives the number, counted
  // from 0: types 0 is shown as "第1题". An entry therefore has to hold at least one answer.
  cell->questionName()->setText(
      "第" + std::to_string(chayue_detail_screen::integerOf(answers.front(), "types") + 1) + "题");
  cell->layoutTheSubViews(answers);
  std::weak_ptr<SVKETCSChayueDetail> weak = this->self<SVKETCSChayueDetail>();
  cell->onPlay = [weak](long long, const std::string& fileUrl) {
    if (auto screen = weak.lock()) screen->playAnswer(fileUrl);
  };
  return cell;
}

// Hands out the stored header instead of a new one, so its texts and the playing icon outlast
// reloadData.
std::shared_ptr<ui::View> SVKETCSChayueDetail::viewForHeaderInSection(ui::TableView&, int section) {
  return headView(section);
}

std::optional<double> SVKETCSChayueDetail::heightForHeaderInSection(ui::TableView&, int) {
  return 43;
}

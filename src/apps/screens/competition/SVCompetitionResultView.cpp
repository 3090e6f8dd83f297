/*
 * Builds the end-of-attempt panel once, as a fixed 280 by 330 layout on a dimmed backdrop, and
 * later only fills in texts and switches views on or off. initWithFrame creates the views through
 * makeMemberRow and makeButton; setCompetitionResult then stores the result and chooses between
 * the pair of member rows and the notice that replaces them. The stored result also drives
 * publishing: certificateGrade decides whether the publish button shows, and is asked again when
 * the certificate address is put together. Closing goes through one method that tells the delegate
 * and takes the view down.
 */
#include "apps/screens/competition/SVCompetitionResultView.h"

#include <cstdio>

#include "apps/competition/CompetitionRecords.h"
#include "common/base/ControlActions.h"
#include "common/photo/AvatarImage.h"
#include "foundation/helpers/SVCommonServe.h"
#include "foundation/store/rows/UserInfo.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/ui/modal/AlertView.h"
#include "request/core/RequestHosts.h"

namespace {

constexpr const char* kDefaultAvatar = "svfz_icon_header";
const ui::Color kInk = ui::Color::rgb255(51, 51, 51);
const ui::Color kAccent = ui::Color::rgb255(51, 129, 227);

// The clear background lets the colour of the panel or row behind show through; a label that needs
// its own fill, like the marker, sets it afterwards.
std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, double size, const ui::Color& color,
                                     ui::TextAlignment alignment = ui::TextAlignment::Left, bool bold = false) {
  auto label = ui::Label::create(frame);
  label->setFont(bold ? ui::Font::boldSystemFont(size) : ui::Font::systemFont(size));
  label->setTextColor(color);
  label->setTextAlignment(alignment);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

std::string number(long long value) { return std::to_string(value); }

std::string duration(long long milliseconds) { return SVCommonServe::getStringTimeWithTimeStamp(milliseconds, 0); }

}  // namespace

// Must run on an object already owned by a shared_ptr, because makeButton calls shared_from_this.
// The panel has to exist before the rows are made, since makeMemberRow adds each row to panView_
// itself.
void SVCompetitionResultView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  setBackgroundColor(ui::Color::rgb255(0, 0, 0, 0.45));

  panView_ = ui::View::make({{0, 0}, {kPanelWidth, kPanelHeight}});
  panView_->setBackgroundColor(ui::Color::whiteColor());
  panView_->layer().setCornerRadius(8);
  // Without clipping, a subview reaching into a corner would be drawn over the rounded edge.
  panView_->setClipsToBounds(true);
  addSubview(panView_);

  auto title = makeLabel({{0, 12}, {kPanelWidth, 24}}, 18, kInk, ui::TextAlignment::Center, true);
  title->setText("竞赛结束");
  panView_->addSubview(title);

  auto scoreCaption = makeLabel({{20, 44}, {110, 18}}, 13, kInk);
  scoreCaption->setText("本次得分");
  panView_->addSubview(scoreCaption);
  myScoreLabel_ = makeLabel({{20, 62}, {110, 34}}, 28, ui::Color::rgb255(230, 80, 60), ui::TextAlignment::Left, true);
  panView_->addSubview(myScoreLabel_);
  auto timeCaption = makeLabel({{150, 44}, {110, 18}}, 13, kInk);
  timeCaption->setText("本次用时");
  panView_->addSubview(timeCaption);
  myTimeLabel_ = makeLabel({{150, 66}, {120, 26}}, 17, kInk);
  panView_->addSubview(myTimeLabel_);

  // The caption is a placeholder: setCompetitionResult overwrites it with the stored profile's
  // name as soon as a result with an overtaken member arrives.
  auto up = makeMemberRow(122, "我");
  upView_ = up.view;
  upUserAvatarImageView_ = up.avatar;
  upUserNameLabel_ = up.name;
  upScoreLabel_ = up.score;
  upTimeLabel_ = up.time;
  upUserRankButton_ = up.rank;
  // The marker: this attempt beat the member's best score on record.
  auto marker = makeLabel({{196, 4}, {54, 18}}, 11, ui::Color::whiteColor(), ui::TextAlignment::Center, true);
  marker->setText("新纪录");
  marker->setBackgroundColor(ui::Color::rgb255(230, 80, 60));
  marker->layer().setCornerRadius(4);
  marker->setClipsToBounds(true);
  // No field holds the marker, so the tag is how setCompetitionResult finds it again inside
  // upView_.
  marker->setTag(kMarkerTag);
  upView_->addSubview(marker);

  auto down = makeMemberRow(180, "");
  downView_ = down.view;
  downUserAvatarImageView_ = down.avatar;
  downUserNameLabel_ = down.name;
  downScoreLabel_ = down.score;
  downTimeLabel_ = down.time;
  downUserRankButton_ = down.rank;
  // Fills the right end of the row under the same x range as the marker in the upper row: 196 + 54
  // = 250, the row's full width.
  tellHeButton_ = makeButton("告诉他", {{196, 30}, {54, 24}}, &SVCompetitionResultView::tellHeClick);
  tellHeButton_->titleLabel()->setFont(ui::Font::systemFont(12));
  downView_->addSubview(tellHeButton_);

  // Covers exactly the area of the two rows: they run from 122 to 178 and from 180 to 236, and 122
  // + 114 = 236. Because they share this space, either the rows or this notice may be visible, not
  // both.
  notUpView_ = ui::View::make({{15, 122}, {kPanelWidth - 30, 114}});
  auto notUp = makeLabel({{0, 30}, {kPanelWidth - 30, 54}}, 15, kInk, ui::TextAlignment::Center);
  notUp->setNumberOfLines(2);
  notUp->setText("这次没有超过其他同学，\n继续加油!");
  notUpView_->addSubview(notUp);
  notUpView_->setHidden(true);
  panView_->addSubview(notUpView_);

  myChanceLabel_ = makeLabel({{15, 240}, {kPanelWidth - 30, 38}}, 13, kAccent, ui::TextAlignment::Center);
  myChanceLabel_->setNumberOfLines(2);
  panView_->addSubview(myChanceLabel_);

  // Three buttons of 76 with gaps of 11 fill the width between margins of 15: 15 to 91, 102 to
  // 178, 189 to 265. The third place stays empty while publishButton_ is hidden.
  showErrorButton_ = makeButton("查看错题", {{15, 284}, {76, 34}}, &SVCompetitionResultView::showErrorButtonClick);
  detailErrorButton_ = makeButton("返回", {{102, 284}, {76, 34}}, &SVCompetitionResultView::detailErrorButtonClick);
  publishButton_ = makeButton("晒证书", {{189, 284}, {76, 34}}, &SVCompetitionResultView::publishShuoShuoWithCredential);
  publishButton_->setHidden(true);
  panView_->addSubview(showErrorButton_);
  panView_->addSubview(detailErrorButton_);
  panView_->addSubview(publishButton_);

  // The centre is in this view's own coordinates, so only the size of the frame counts. With a 320
  // by 480 frame the centre is (160, 240) and the panel spans x 20 to 300 and y 75 to 405. It is
  // computed once here, from the initial frame.
  panView_->setCenter({frame.size.width / 2, frame.size.height / 2});
}

// Builds one row, adds it to panView_ and returns handles to the parts that change with the
// result. Both rows share this layout, which leaves x from 196 to 250 free for what the caller
// adds: the marker above, a button below.
SVCompetitionResultView::MemberRow SVCompetitionResultView::makeMemberRow(double y, const std::string& caption) {
  MemberRow row;
  row.view = ui::View::make({{15, y}, {kPanelWidth - 30, 56}});
  row.view->setBackgroundColor(ui::Color::white(0.96));
  row.view->layer().setCornerRadius(6);
  row.avatar = ui::ImageView::create(nullptr);
  row.avatar->setFrame({{6, 8}, {40, 40}});
  row.view->addSubview(row.avatar);
  row.name = makeLabel({{52, 6}, {80, 20}}, 14, kInk, ui::TextAlignment::Left, true);
  row.name->setText(caption);
  row.view->addSubview(row.name);
  row.time = makeLabel({{52, 30}, {80, 18}}, 12, kInk);
  row.view->addSubview(row.time);
  row.score = makeLabel({{132, 6}, {40, 20}}, 15, ui::Color::rgb255(230, 80, 60), ui::TextAlignment::Center, true);
  row.view->addSubview(row.score);
  auto scoreCaption = makeLabel({{132, 30}, {40, 18}}, 11, kInk, ui::TextAlignment::Center);
  scoreCaption->setText("得分");
  row.view->addSubview(scoreCaption);
  row.rank = ui::Button::buttonWithType(ui::ButtonType::Custom);
  row.rank->setFrame({{172, 8}, {22, 22}});
  row.rank->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  row.rank->titleLabel()->setFont(ui::Font::boldSystemFont(12));
  row.rank->setBackgroundColor(kAccent);
  // Half of the 22 point side, which turns the square into a circle.
  row.rank->layer().setCornerRadius(11);
  // The rank is a button only for its look; with interaction off it takes no taps.
  row.rank->setUserInteractionEnabled(false);
  row.view->addSubview(row.rank);
  auto rankCaption = makeLabel({{166, 30}, {34, 18}}, 11, kInk, ui::TextAlignment::Center);
  rankCaption->setText("名次");
  row.view->addSubview(rankCaption);
  panView_->addSubview(row.view);
  return row;
}

// Makes a bordered button wired to a method of this view. The caller adds it to a parent, as the
// parents differ: tellHeButton_ sits in the lower row, the others on the panel.
std::shared_ptr<ui::Button> SVCompetitionResultView::makeButton(const std::string& title, const ui::Rect& frame,
                                                                void (SVCompetitionResultView::*action)()) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame(frame);
  button->setTitle(title, ui::ControlStateNormal);
  button->setTitleColor(kAccent, ui::ControlStateNormal);
  button->titleLabel()->setFont(ui::Font::systemFont(15));
  button->layer().setBorderWidth(1);
  button->layer().setBorderColor(ui::Color::rgb255(21, 126, 251));
  button->layer().setCornerRadius(6);
  onTouchUpInside(button, std::static_pointer_cast<SVCompetitionResultView>(shared_from_this()), action);
  return button;
}

// Fills the panel from the result. The large score and time are those of this attempt, while the
// member rows show the recorded myScore and myTime next to the other member's values.
void SVCompetitionResultView::setCompetitionResult(const SVCompetitionResult& r) {
  // The stored optional starts empty and so differs from the first result, which is always shown.
  // An equal result returns here, so changing the item alone and setting the same result again
  // does not refresh the attempts text.
  if (competitionResult_ == r) return;
  competitionResult_ = r;
  myScoreLabel_->setText(number(r.currScore));
  myTimeLabel_->setText(duration(r.time));

  const bool up = r.isUp != 0;
  notUpView_->setHidden(up);
  upView_->setHidden(!up);
  downView_->setHidden(!up);
  // The rows are filled only when they are visible; otherwise they keep their former contents
  // behind the notice.
  if (up) {
    auto me = SVCommonServe::getMyUserInfo();
    AvatarImage::load(upUserAvatarImageView_, me && me->avatar ? *me->avatar : "", kDefaultAvatar);
    upUserNameLabel_->setText(me && me->userName ? *me->userName : "");
    upScoreLabel_->setText(number(r.myScore));
    upTimeLabel_->setText(duration(r.myTime));
    upUserRankButton_->setTitle(number(r.myRank), ui::ControlStateNormal);
    AvatarImage::load(downUserAvatarImageView_, r.avatar.value_or(""), kDefaultAvatar);
    downUserNameLabel_->setText(r.userName.value_or(""));
    downScoreLabel_->setText(number(r.userScore));
    downTimeLabel_->setText(duration(r.userTime));
    downUserRankButton_->setTitle(number(r.userRank), ui::ControlStateNormal);
    // Only a strictly higher score counts: with 90 on record, 91 shows the marker and another 90
    // hides it.
    if (auto marker = upView_->viewWithTag(kMarkerTag)) marker->setHidden(r.currScore <= r.myScore);
  }

  const int left = CompetitionRecords::attemptsLeft(competitionItem_.compId);
  // The longer text takes 20 Chinese characters of 3 bytes in UTF-8, a few ASCII signs and at most
  // 11 characters for the number, which stays well below 160 bytes. snprintf would cut off
  // anything longer, so check the size when changing the wording.
  char text[160];
  std::snprintf(text, sizeof text,
                certificateGrade(r.currScore) ? "(你还有%d次参赛机会，恭喜你获得竞赛成绩证书!)" : "(你还有%d次参赛机会。)", left);
  myChanceLabel_->setText(text);
  publishButton_->setHidden(!certificateGrade(r.currScore));
}

// The delegate is told first, while the panel is still in the window. If the delegate is already
// gone, the panel is removed all the same.
void SVCompetitionResultView::close() {
  if (auto delegate = delegate_.lock()) delegate->competitionResulteView(1);
  removeFromSuperview();
}

void SVCompetitionResultView::showErrorButtonClick() { close(); }

void SVCompetitionResultView::detailErrorButtonClick() { close(); }

void SVCompetitionResultView::tellHeClick() {
  ui::AlertView::create("提示", "此功能暂未实现", nullptr, "确定")->show();
}

// The thresholds are tested from the top and the first match wins, so their order matters: 85
// misses 95 and returns at 80, and 59 falls through to no grade. An empty return also serves as
// the test for "no certificate" elsewhere in this class.
std::optional<std::string> SVCompetitionResultView::certificateGrade(int score) {
  if (score >= 95) return "成绩非常优秀";
  if (score >= 80) return "成绩优秀";
  if (score >= 70) return "成绩良好";
  if (score >= 60) return "成绩合格";
  return std::nullopt;
}

// The score parameter carries the words of the grade, not the points: an attempt of 85 sends
// "成绩优秀" in escaped form.
std::string SVCompetitionResultView::certificateAddress(const std::string& school, const std::string& member,
                                                       const std::string& competition, const std::string& grade) {
  const auto hosts = RequestHosts::current();
  // Each value escaped on its own, so that a "&" or "=" in a name stays
  // inside its value.
  const auto value = [](const std::string& text) { return rt::percentEscape(text, rt::kUrlQueryValueCharacters); };
  return "http://" + hosts.webHost + ":" + std::to_string(hosts.webPort) + "/cert?areacode=" + value(school) +
         "&name=" + value(member) + "&jsname=" + value(competition) + "&score=" + value(grade);
}

// Checks the result and its grade itself instead of relying on the button being hidden, so a
// direct call before any result, or with a score below 60, posts nothing.
void SVCompetitionResultView::publishShuoShuoWithCredential() {
  if (!competitionResult_) return;
  const auto grade = certificateGrade(competitionResult_->currScore);
  if (!grade) return;
  auto me = SVCommonServe::getMyUserInfo();
  const std::string picture =
      certificateAddress(CompetitionRecords::schoolName().value_or(""), me && me->userName ? *me->userName : "",
                         competitionItem_.name.value_or(""), *grade);
  CompetitionRecords::postCertificate(picture);
}

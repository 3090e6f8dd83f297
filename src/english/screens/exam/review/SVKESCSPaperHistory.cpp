/*
 * Shows an answered paper as a row of sideways pages, one builder per kind of page. viewDidLoad
 * takes the paper from the device if both its groups and its answers are there, and otherwise asks
 * the network through loadDataFromNet; both ways end in creatFace, which lays out the pages. Each
 * builder runs down its page with a y value, putting every band below the one before. Audio is
 * left to the buttons on the pages, which share one player, so changing page or leaving the screen
 * stops it with a single call.
 */
#include "english/screens/exam/review/SVKESCSPaperHistory.h"

#include <cmath>

#include "common/base/ControlActions.h"
#include "common/widgets/MyIndicatorView.h"
#include "english/exam/ExamFolders.h"
#include "english/exam/PaperReviewManager.h"
#include "english/screens/exam/audio/SVCSAudioView.h"
#include "english/screens/exam/review/SVKESCSAudioPart.h"
#include "english/screens/exam/review/SVKESCSPartView.h"
#include "english/screens/shell/EnglishLayout.h"
#include "english/session/SVKECSXYY.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr double reviewPageWidth = PaperReviewPages::kPageWidth;
constexpr double reviewTextWidth = 280;
const ui::Color reviewBackground = ui::Color::rgb255(236, 236, 236);

// A JSON null becomes an empty string, so the callers' empty() checks cover absent values too.
std::string reviewText(const rt::Json& value) { return value.is_null() ? std::string() : rt::stringValue(value); }

std::string reviewTextOf(const rt::Json& dictionary, const char* key) { return reviewText(rt::valueForKey(dictionary, key)); }

// Returns a reference, so the fallback is a static empty object that outlives the call. Callers
// can read keys from a missing question without checking first.
const rt::Json& reviewQuestionOf(const ListeningQuestionGroup& group, std::size_t index) {
  static const rt::Json kNone = rt::Json::object();
  if (!group.questionArray.is_array() || index >= group.questionArray.size()) return kNone;
  return group.questionArray[index];
}

// Anything but an array counts as no questions, which keeps the loops and headers in line with
// reviewQuestionOf.
int reviewQuestionCount(const ListeningQuestionGroup& group) {
  return group.questionArray.is_array() ? static_cast<int>(group.questionArray.size()) : 0;
}

int reviewScoresOf(const rt::Json& question) { return rt::intValue(rt::valueForKey(question, "scores")); }

double reviewMeasured(const std::string& value, double fontSize) {
  // Rounded up so that the last line fits. The 1000-point bound limits the measured height, and
  // the font size must match the label's.
  return std::ceil(
      ui::TextMetrics::sizeOfText(value, ui::Font::systemFont(fontSize), ui::Size{reviewTextWidth, 1000}).height);
}

std::shared_ptr<ui::Label> reviewWrappingLabel(const ui::Rect& frame, const std::string& value, double fontSize) {
  auto label = ui::Label::create(frame);
  label->setText(value);
  label->setFont(ui::Font::systemFont(fontSize));
  label->setTextColor(ui::Color::black());
  label->setNumberOfLines(0);
  return label;
}

std::shared_ptr<ui::View> reviewWhiteBand(double y, double height) {
  auto band = ui::View::create(ui::RectMake(0, y, reviewPageWidth, height));
  band->setBackgroundColor(ui::Color::white(1));
  return band;
}

}  // namespace

double SVKESCSPaperHistory::statusShift() const { return englishStatusShift(); }

void SVKESCSPaperHistory::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto session = SVKECSXYY::shareSingleton();
  // The identifiers are read here, so they must be set before the view loads.
  manager_ = english::PaperReviewManager::create(session->userId, bookId, chapterId, doWorkId);
  session->status = 3;
  view()->setBackgroundColor(reviewBackground);
  (void)manager_->prepareFolders();
  auto archived = manager_->readPaper();
  // Must come before creatFace and loadDataFromNet, which both use the indicator made here.
  creatBasicUI();
  if (archived && !archived->empty()) {
    myPaperArray_ = std::move(*archived);
    myAnswerArray_ = manager_->readAnswers();
    // Groups without answers are not enough for a review, so that case goes on to the network like
    // a missing paper.
    if (!myAnswerArray_.empty()) return creatFace();
  } else {
    myPaperArray_.clear();
  }
  loadDataFromNet();
}

void SVKESCSPaperHistory::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // The screen draws its own title bar.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

void SVKESCSPaperHistory::creatBasicUI() {
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  const double shift = statusShift();
  view()->setFrame(ui::RectMake(0, 0, bounds.size.width, bounds.size.height));
  // The bar grows by the shift and its controls move down by it: a shift of 20 gives a bar 64 high
  // with the back button at 20.
  auto bar = ui::View::make<ui::ImageView>(ui::RectMake(0, 0, bounds.size.width, 44 + shift));
  bar->setImage(ui::Image::named("KEtitle-bg"));
  bar->setBackgroundColor(ui::Color::rgb255(51, 129, 227));
  bar->setAlpha(0.8);
  view()->addSubview(bar);
  backButton_ = ui::Button::create(ui::RectMake(0, shift, 50, 44));
  backButton_->setImage(ui::Image::named("KEicon_back_normal"), ui::ControlStateNormal);
  onTouchUpInside(backButton_, self<SVKESCSPaperHistory>(), &SVKESCSPaperHistory::click);
  view()->addSubview(backButton_);
  auto strip = ui::View::create(ui::RectMake(20, shift, 280, 44));
  strip->setClipsToBounds(true);
  // The strip begins at 20 and lies over the back button, which reaches to 50. Without this it
  // would swallow taps on the button's right part.
  strip->setUserInteractionEnabled(false);
  titleLabel_ = ui::Label::create(ui::RectMake(10, 0, 260, 44));
  titleLabel_->setText(paperName);
  titleLabel_->setFont(ui::Font::boldSystemFont(18));
  titleLabel_->setTextColor(ui::Color::white(1));
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setBackgroundColor(ui::Color::clear());
  strip->addSubview(titleLabel_);
  view()->addSubview(strip);

  indicator_ = ui::View::make<MyIndicatorView>(ui::RectMake(140, bounds.size.height / 2, 40, 40));
  // creatFace looks the indicator up by this tag to remove it.
  indicator_->setTag(kIndicatorTag);
  view()->addSubview(indicator_);
  indicator_->startAnimating();
}

void SVKESCSPaperHistory::loadDataFromNet() {
  SVKECSXYY::shareSingleton()->status = 3;
  // Held weakly, so a slow download does not keep a closed screen alive.
  std::weak_ptr<SVKESCSPaperHistory> weak = self<SVKESCSPaperHistory>();
  manager_->loadPaper([weak](const english::PaperReviewManager::Outcome& outcome) {
    auto screen = weak.lock();
    // left_ is set by the back button. An outcome arriving while the screen is still being popped
    // must not build pages or raise an alert.
    if (!screen || screen->left_) return;
    using Kind = english::PaperReviewManager::Outcome::Kind;
    if (outcome.kind == Kind::Failed) {
      // The back button stays; the spinner does not turn over an empty screen.
      screen->indicator_->stopAnimating();
      return screen->showAlert(kNoNetwork);
    }
    // From here the server has answered, so groups read earlier from the device are dropped even
    // if it refuses the paper.
    screen->myPaperArray_.clear();
    if (outcome.kind == Kind::Refused) {
      screen->indicator_->stopAnimating();
      return screen->showAlert(kNoData);
    }
    // Both arrays must be filled before creatFace, which shows the no-data alert if either is
    // empty.
    screen->myAnswerArray_ = outcome.paper.answers;
    screen->myPaperArray_ = outcome.paper.groups;
    screen->creatFace();
  });
}

void SVKESCSPaperHistory::showAlert(const std::string& message) {
  ui::AlertView::create(kTipsTitle, message, std::static_pointer_cast<ui::AlertViewDelegate>(self<SVKESCSPaperHistory>()),
                        "确定")
      ->show();
}

void SVKESCSPaperHistory::creatFace() {
  indicator_->stopAnimating();
  // Removed before the emptiness check, so the alert below does not appear with an indicator left
  // on the screen.
  if (auto indicator = view()->viewWithTag(kIndicatorTag)) indicator->removeFromSuperview();
  if (myAnswerArray_.empty() || myPaperArray_.empty()) return showAlert(kNoData);

  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  const double top = 44 + statusShift();
  mainScroll_ = ui::View::make<ui::ScrollView>(ui::RectMake(0, top, bounds.size.width, bounds.size.height - top));
  mainScroll_->setPagingEnabled(true);
  mainScroll_->setBounces(false);
  mainScroll_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self<SVKESCSPaperHistory>()));
  view()->addSubview(mainScroll_);

  // The pages carry indexes into myPaperArray_ and myAnswerArray_, so neither array may be
  // reordered between here and the builders.
  pages_ = PaperReviewPages::pagesOf(myPaperArray_);
  mainScroll_->setContentSize(ui::Size{static_cast<double>(pages_.size()) * reviewPageWidth, mainScroll_->bounds().size.height});
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    // Page i starts at i page widths, the same step that scrollViewDidEndDecelerating divides by.
    const double x = static_cast<double>(i) * reviewPageWidth;
    switch (pages_[i].kind) {
      case PaperReviewPage::Kind::Choice: addChoicePage(pages_[i], x); break;
      case PaperReviewPage::Kind::Dialogue:
      // Both kinds share one builder, which tells them apart by page.kind.
      case PaperReviewPage::Kind::Passage: addSpokenPage(pages_[i], x); break;
      case PaperReviewPage::Kind::Picture: addPicturePage(pages_[i], x); break;
    }
  }
}

void SVKESCSPaperHistory::addChoicePage(const PaperReviewPage& page, double x) {
  const ListeningQuestionGroup& group = myPaperArray_[static_cast<std::size_t>(page.group)];
  const rt::Json& question = reviewQuestionOf(group, static_cast<std::size_t>(page.question));
  // Answers lie in one flat list for the whole paper; firstAnswer is this page's place in it.
  const rt::Json& answer = PaperReviewPages::answerAt(myAnswerArray_, page.firstAnswer);
  const double height = ui::Screen::mainScreen().bounds().size.height - 114 + statusShift();
  auto part = ui::View::make<SVKESCSPartView>(ui::RectMake(x, 0, reviewPageWidth, height));
  // Group and question count from 0 and are shown from 1: group 0, question 1 of 5 reads as
  // question 1, item 2/5.
  part->titleLabel()->setText("第" + std::to_string(page.group + 1) + "题：" + group.topic + "(第" +
                              std::to_string(page.question + 1) + "/" + std::to_string(reviewQuestionCount(group)) +
                              "题,每题" + std::to_string(reviewScoresOf(question)) + "分)");
  const rt::Json& options = rt::valueForKey(question, "options");
  for (int i = 0; i < 3; ++i) {
    // Builds the keys "A", "B" and "C" for i = 0, 1 and 2. If options is not an object, the three
    // labels are set to empty text.
    const std::string letter(1, static_cast<char>('A' + i));
    part->option(i)->setText(options.is_object() ? reviewTextOf(options, letter.c_str()) : std::string());
  }
  part->setVideoPath(reviewTextOf(question, "audio"));
  part->setLocationPath(
      (manager_->paperFolder() / ExamFolders::recordingName(page.group, page.question)).string());
  const std::string chosen = reviewTextOf(answer, "questionAnswer");
  part->myAnswerLabel()->setText("我的答案:" + (chosen.empty() ? std::string("未完成") : chosen));
  // Only these three letters give an index within the options, for example "B" - 'A' = 1. An empty
  // or unexpected answer marks nothing, though its text is still shown above.
  if (chosen == "A" || chosen == "B" || chosen == "C") {
    const int index = chosen[0] - 'A';
    part->option(index)->setBackgroundColor(ui::Color::rgb255(216, 233, 255));
    part->selectAtIndex(index);
  }
  part->correctAnswerLabel()->setText("参考答案:" + reviewTextOf(question, "answer"));
  mainScroll_->addSubview(part);
  partViews_.push_back(part);
}

std::shared_ptr<ui::ScrollView> SVKESCSPaperHistory::spokenPageWithHeader(double x, const std::string& header,
                                                                          double& bottom) {
  // Every page is its own scroll view, so a long page scrolls up and down while mainScroll_ turns
  // pages sideways. The caller must set the content size once its bands are placed.
  auto page = ui::View::make<ui::ScrollView>(ui::RectMake(x, 0, reviewPageWidth, mainScroll_->bounds().size.height));
  auto head = reviewWhiteBand(0, 69.5);
  head->addSubview(reviewWrappingLabel(ui::RectMake(10, 0, 300, 69.5), header, 17));
  page->addSubview(head);
  mainScroll_->addSubview(page);
  // Tells the caller where the header ends. Bands start half a point lower, at 70, which leaves a
  // thin line between them.
  bottom = 69.5;
  return page;
}

void SVKESCSPaperHistory::addSpokenPage(const PaperReviewPage& page, double x) {
  const ListeningQuestionGroup& group = myPaperArray_[static_cast<std::size_t>(page.group)];
  const bool dialogue = page.kind == PaperReviewPage::Kind::Dialogue;
  const std::string header = "第" + std::to_string(page.group + 1) + "题:" + group.topic + "(共" +
                             std::to_string(reviewQuestionCount(group)) + "题,每题" +
                             std::to_string(reviewScoresOf(reviewQuestionOf(group, 0))) + "分)";
  double y = 0;
  auto scroll = spokenPageWithHeader(x, header, y);

  // A dialogue keeps its text in scene and a passage in content.
  const std::string body = dialogue ? group.scene : group.content;
  const double bodyHeight = reviewMeasured(body, 15);
  // The passage's band carries its audio button above the text.
  const double textTop = dialogue ? 30 : 85;
  // For a body 36 high, a dialogue's band is 36 + 30 + 10 = 76 and ends at 146; a passage's is 131
  // and ends at 201.
  auto band = reviewWhiteBand(y + 0.5, bodyHeight + textTop + 10);
  // The heading sits 25 above the text: at 5 for a dialogue, and at 60 for a passage, just below
  // the button that fills 5 to 55.
  band->addSubview(reviewWrappingLabel(ui::RectMake(20, textTop - 25, reviewTextWidth, 20), dialogue ? "情景对话：" : "短文听力原文：", 15));
  band->addSubview(reviewWrappingLabel(ui::RectMake(20, textTop, reviewTextWidth, bodyHeight), body, 15));
  if (!dialogue) {
    passageAudio_ = SVCSAudioView::create(ui::PointMake((reviewPageWidth - 50) / 2, 5));
    passageAudio_->setURLString(group.attachment.empty() ? std::string()
                                                         : english::PaperReviewManager::audioLocation(group.attachment));
    // Named by the group alone, since the passage's recording belongs to the whole group and not
    // to one question.
    passageAudio_->setLocationPath((manager_->paperFolder() / (std::to_string(page.group) + ".mp3")).string());
    band->addSubview(passageAudio_);
  }
  scroll->addSubview(band);
  y = band->frame().origin.y + band->frame().size.height;

  for (int j = 0; j < reviewQuestionCount(group); ++j) {
    const rt::Json& question = reviewQuestionOf(group, static_cast<std::size_t>(j));
    // Question j's answer lies j places after the group's first: with firstAnswer 5, question 2
    // takes answer 7.
    const rt::Json& answer = PaperReviewPages::answerAt(myAnswerArray_, page.firstAnswer + static_cast<std::size_t>(j));
    // The height of 100 is provisional; layoutTheSubviews replaces it.
    auto part = ui::View::make<SVKESCSAudioPart>(ui::RectMake(0, y + 0.5, reviewPageWidth, 100));
    part->setBackgroundColor(ui::Color::white(1));
    part->questionOrgin()->setText(std::to_string(j + 1) + " 录音原文:" + reviewTextOf(question, "original"));
    part->answerOrgin()->setText("  参考答案:" + reviewTextOf(question, "answer"));
    part->setAudioPath(reviewTextOf(question, "audio"));
    part->setLocationAudioPath((manager_->paperFolder() / ExamFolders::recordingName(page.group, j)).string());
    part->setAnswerPath(reviewTextOf(answer, "fileUrl"));
    // The same file name as the question's audio, but in the answer folder, which is what keeps
    // the two recordings apart.
    part->setLocationAnswerPath((manager_->answerFolder() / ExamFolders::recordingName(page.group, j)).string());
    // Has to follow both setText calls, whose texts it measures, and come before y is taken from
    // the frame below.
    part->layoutTheSubviews();
    scroll->addSubview(part);
    audioParts_.push_back(part);
    y = part->frame().origin.y + part->frame().size.height;
  }
  // Without the content size, bands below the visible height could not be scrolled to; 20 points
  // are left under the last one.
  scroll->setContentSize(ui::Size{reviewPageWidth, y + 20});
}

void SVKESCSPaperHistory::addPicturePage(const PaperReviewPage& page, double x) {
  // Not const, because the fetched picture is stored in the group.
  ListeningQuestionGroup& group = myPaperArray_[static_cast<std::size_t>(page.group)];
  const rt::Json& first = reviewQuestionOf(group, 0);
  const rt::Json& answer = PaperReviewPages::answerAt(myAnswerArray_, page.firstAnswer);
  const std::string header = "第" + std::to_string(page.group + 1) + "题:" + group.topic + "(共" +
                             std::to_string(reviewQuestionCount(group)) + "题,每题" + std::to_string(reviewScoresOf(first)) + "分)";
  double y = 0;
  auto scroll = spokenPageWithHeader(x, header, y);

  // Fetched once a visit, bounded; a picture that cannot be had is left out.
  if (group.picture.empty()) {
    if (auto bytes = english::PaperReviewManager::fetchPicture(reviewTextOf(first, "picture"))) group.picture = *bytes;
  }
  // The height is 0 for now, because it depends on whether a picture can be shown; the real frame
  // is set once the caption is placed.
  auto band = reviewWhiteBand(y + 0.5, 0);
  // The top of the audio button when there is no picture. A picture pushes it down.
  double inner = 10;
  if (!group.picture.empty()) {
    auto image = ui::Image::imageWithData(group.picture);
    // Bytes that do not decode are passed over, and the width check keeps the scaling below from
    // dividing by zero.
    if (image.ok() && image.value()->size().width > 0) {
      const ui::Size size = image.value()->size();
      // Scaled to the text width with its proportions kept: a 560 x 420 picture becomes 280 x 210,
      // and the button then starts at 10 + 210 + 10 = 230.
      const double height = std::round(reviewTextWidth * size.height / size.width);
      pictureView_ = ui::View::make<ui::ImageView>(ui::RectMake(20, 10, reviewTextWidth, height));
      pictureView_->setImage(image.value());
      band->addSubview(pictureView_);
      inner = 10 + height + 10;
    }
  }
  pictureAnswerAudio_ = SVCSAudioView::create(ui::PointMake((reviewPageWidth - 50) / 2, inner));
  const std::string fileUrl = reviewTextOf(answer, "fileUrl");
  pictureAnswerAudio_->setURLString(fileUrl.empty() ? std::string() : english::PaperReviewManager::audioLocation(fileUrl));
  // Index 0, because this page deals with the group's first question only.
  pictureAnswerAudio_->setLocationPath((manager_->answerFolder() / ExamFolders::recordingName(page.group, 0)).string());
  band->addSubview(pictureAnswerAudio_);
  auto caption = ui::Label::create(ui::RectMake((reviewPageWidth - 100) / 2, inner + 60, 100, 25));
  caption->setText("我的回答");
  caption->setFont(ui::Font::systemFont(15));
  caption->setTextColor(ui::Color::black());
  caption->setTextAlignment(ui::TextAlignment::Center);
  band->addSubview(caption);
  // The caption starts 60 below the button's top, is 25 high and has 10 under it. Without a
  // picture the band is 105 high; with the 210-point one it is 325.
  band->setFrame(ui::RectMake(0, y + 0.5, reviewPageWidth, inner + 60 + 25 + 10));
  scroll->addSubview(band);
  y = band->frame().origin.y + band->frame().size.height;

  const std::string model = "示范答案:" + reviewTextOf(first, "answer");
  const double modelHeight = reviewMeasured(model, 15);
  // The extra 20 is 10 above the text and 10 below it.
  auto modelBand = reviewWhiteBand(y + 0.5, modelHeight + 20);
  auto label = reviewWrappingLabel(ui::RectMake(20, 10, reviewTextWidth, modelHeight), model, 15);
  modelBand->addSubview(label);
  scroll->addSubview(modelBand);
  y = modelBand->frame().origin.y + modelBand->frame().size.height;
  scroll->setContentSize(ui::Size{reviewPageWidth, y + 20});
}

void SVKESCSPaperHistory::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  // Only the sideways scroll view decides the page; movement within a page must not stop its
  // audio.
  if (&scrollView != mainScroll_.get()) return;
  // The fraction is dropped, so an offset of 2.5 page widths counts as page 2.
  const int page = static_cast<int>(scrollView.contentOffset().x / reviewPageWidth);
  // Settling back on the same page lets the audio go on. A real change stops it and also keeps a
  // download under way from playing on the new page.
  if (page != currentIndex_) SVCSAudioView::stopPlayAudio();
  currentIndex_ = page;
}

void SVKESCSPaperHistory::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  // Covers every way off the screen, not only the back button.
  SVCSAudioView::stopPlayAudio();
}

void SVKESCSPaperHistory::click() {
  // Set before the pop, so that a paper arriving during the animation is ignored by
  // loadDataFromNet's reply.
  left_ = true;
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
  auto session = SVKECSXYY::shareSingleton();
  session->status = 1;
  // The session has a player of its own, apart from the one the audio buttons share, so
  // stopPlayAudio does not reach it. It may be null.
  if (session->myPlayer()) session->myPlayer()->stop();
}

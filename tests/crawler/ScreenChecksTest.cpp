#include "tools/crawler/ScreenChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/modal/ProgressHUD.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/support/TestHome.h"
#include "tools/crawler/ScreenElements.h"
#include "tools/crawler/Vocabulary.h"

namespace {

// A photo as a received one is: decoded data, no bundle name.
std::shared_ptr<ui::Image> photo(ui::Size size) { return ui::Image::imageWithColor(ui::Color::rgb(0.8, 0.2, 0.1), size, 2); }

std::shared_ptr<ui::ImageView> photoView(const ui::Rect& frame) {
  auto view = ui::View::make<ui::ImageView>(frame);
  view->setImage(photo(frame.size));
  return view;
}

// A note of a screen's own, as a toast is.
class NoteToast : public ui::View {
 public:
  std::string className() const override { return "NoteToast"; }
};

class ScreenChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = ui::Window::create();
    window->setBackgroundColor(ui::Color::whiteColor());
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    rt::RunLoop::main().drain();
  }

  // The flaws of the window as the crawler draws it, named by their controls.
  std::vector<std::string> flaws(const crawl::Vocabulary* vocabulary = nullptr) {
    crawl::ScreenLook look;
    look.vocabulary = vocabulary;
    return flaws(look);
  }
  std::vector<std::string> flaws(crawl::ScreenLook look) {
    window->layoutIfNeeded();
    rt::RunLoop::main().drain();
    auto drawn = ui::ScreenRenderer::render(*window, 2);
    EXPECT_TRUE(drawn.ok());
    if (drawn.ok()) look.picture = *drawn;
    std::vector<std::string> controls;
    for (const auto& flaw : crawl::screenFlaws(window, look)) controls.push_back(flaw.control);
    return controls;
  }
  static bool has(const std::vector<std::string>& controls, const std::string& start) {
    return std::any_of(controls.begin(), controls.end(), [&](const std::string& c) { return c.starts_with(start); });
  }
  static std::string listed(const std::vector<std::string>& controls) {
    std::string text;
    for (const auto& control : controls) text += control + "; ";
    return text;
  }

  // A row with a label per text, as a list shows it.
  void addRow(const std::vector<std::string>& texts) {
    auto row = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
    row->setFrame({{0, 100}, {window->bounds().size.width, 60}});
    double x = 10;
    for (const auto& text : texts) {
      auto label = ui::Label::create({{x, 10}, {100, 20}});
      label->setFont(ui::Font::systemFont(12));
      label->setText(text);
      row->contentView()->addSubview(label);
      x += 100;
    }
    window->addSubview(row);
  }

  std::shared_ptr<ui::Window> window;
};

// Each case lays a small screen out; `flaw` is how the fault is named, and
// the case shows it or not.
struct Case {
  const char* name;
  std::function<void(const std::shared_ptr<ui::Window>&)> lay;
  const char* flaw;
  bool shown;
};

class ScreenChecksCases : public ScreenChecksTest, public ::testing::WithParamInterface<Case> {};

const Case kCases[] = {
    // A picture drawn beyond the screen's right edge.
    {"PictureBeyondTheEdge",
     [](const std::shared_ptr<ui::Window>& w) { w->addSubview(photoView({{40, 100}, {w->bounds().size.width, 80}})); },
     "beyond ImageView", true},
    // A list clipping at the window's own edge cuts it there, as the edge does.
    {"PictureBeyondTheEdgeOfAListThatClipsAtTheEdge",
     [](const std::shared_ptr<ui::Window>& w) {
       auto list = ui::View::make<ui::ScrollView>(w->bounds());
       list->setContentSize({w->bounds().size.width, 2000});
       list->addSubview(photoView({{40, 100}, {w->bounds().size.width, 80}}));
       w->addSubview(list);
     },
     "beyond ImageView", true},
    {"PictureClippedInsideTheScreen",
     [](const std::shared_ptr<ui::Window>& w) {
       auto box = ui::View::create({{0, 100}, {200, 100}});
       box->setClipsToBounds(true);
       box->addSubview(photoView({{40, 0}, {w->bounds().size.width, 80}}));
       w->addSubview(box);
     },
     "beyond ImageView", false},
    {"PictureInAListThatScrollsSideways",
     [](const std::shared_ptr<ui::Window>& w) {
       auto list = ui::View::make<ui::ScrollView>({{0, 100}, {w->bounds().size.width, 100}});
       list->setContentSize({3 * w->bounds().size.width, 100});
       list->addSubview(photoView({{40, 0}, {w->bounds().size.width, 80}}));
       w->addSubview(list);
     },
     "beyond ImageView", false},
    // A label is judged by its text, not its frame: a section header as wide
    // as the list, and a unit centred past the edge.
    {"LabelWhoseFrameNotItsTextRunsPastTheEdge",
     [](const std::shared_ptr<ui::Window>& w) {
       auto label = ui::Label::create({{12, 100}, {w->bounds().size.width, 20}});
       label->setText("L");
       w->addSubview(label);
     },
     "beyond", false},
    {"CentredTextPastTheEdge",
     [](const std::shared_ptr<ui::Window>& w) {
       auto label = ui::Label::create({{w->bounds().size.width - 45, 100}, {70, 20}});
       label->setTextAlignment(ui::TextAlignment::Center);
       label->setText("分达标");
       w->addSubview(label);
     },
     "beyond Label \"分达标\"", true},
    // A received picture larger than its bubble.
    {"PictureOutOfItsBubble",
     [](const std::shared_ptr<ui::Window>& w) {
       auto bubble = ui::View::make<ui::ImageView>({{54, 100}, {120, 90}});
       bubble->setImage(ui::Image::imageWithColor(ui::Color::rgb(0.9, 0.9, 0.9), {30, 30}, 2)->resizableImage({10, 10, 10, 10}));
       bubble->addSubview(photoView({{6, 2}, {180, 160}}));
       w->addSubview(bubble);
     },
     "bubble ImageView", true},
    {"PictureInItsBubble",
     [](const std::shared_ptr<ui::Window>& w) {
       auto bubble = ui::View::make<ui::ImageView>({{54, 100}, {120, 90}});
       bubble->setImage(ui::Image::imageWithColor(ui::Color::rgb(0.9, 0.9, 0.9), {30, 30}, 2)->resizableImage({10, 10, 10, 10}));
       bubble->addSubview(photoView({{6, 2}, {108, 86}}));
       w->addSubview(bubble);
     },
     "bubble", false},
    // The photo to draw on under an opaque white frame.
    {"PhotoUnderAnOpaqueFrame",
     [](const std::shared_ptr<ui::Window>& w) {
       w->addSubview(photoView({{20, 100}, {200, 200}}));
       auto frame = ui::View::create({{10, 90}, {220, 220}});
       frame->setBackgroundColor(ui::Color::whiteColor());
       w->addSubview(frame);
     },
     "covered ImageView by View", true},
    {"PhotoUnderAClearFrame",
     [](const std::shared_ptr<ui::Window>& w) {
       w->addSubview(photoView({{20, 100}, {200, 200}}));
       auto frame = ui::View::create({{10, 90}, {220, 220}});
       frame->setBackgroundColor(ui::Color::clear());
       w->addSubview(frame);
     },
     "covered", false},
    // A screen presented over the window hides the presenter's avatar, and
    // its rows lie over where the avatar was: the avatar is not shown at all.
    {"PhotoOfTheScreenUnderAPresentedOne",
     [](const std::shared_ptr<ui::Window>& w) {
       w->addSubview(photoView({{10, 100}, {40, 40}}));
       auto presented = ui::View::create(w->bounds());
       presented->setBackgroundColor(ui::Color::whiteColor());
       auto row = ui::View::create({{0, 90}, {320, 60}});
       row->setBackgroundColor(ui::Color::whiteColor());
       presented->addSubview(row);
       w->addSubview(presented);
     },
     "covered", false},
    {"PhotoUnderASmallOpaqueBadge",
     [](const std::shared_ptr<ui::Window>& w) {
       w->addSubview(photoView({{20, 100}, {200, 200}}));
       auto badge = ui::View::create({{20, 100}, {40, 40}});
       badge->setBackgroundColor(ui::Color::whiteColor());
       w->addSubview(badge);
     },
     "covered", false},
    // An untitled button drawn white on white, and one that shows its icon.
    {"ButtonWithNoInk",
     [](const std::shared_ptr<ui::Window>& w) {
       auto button = ui::Button::create({{100, 200}, {44, 44}});
       button->setImage(ui::Image::imageWithColor(ui::Color::whiteColor(), {24, 24}, 2), ui::ControlStateNormal);
       w->addSubview(button);
     },
     "blank Button", true},
    {"ButtonThatIsABlankGreyBox",
     [](const std::shared_ptr<ui::Window>& w) {
       auto button = ui::Button::create({{100, 200}, {80, 30}});
       button->setBackgroundColor(ui::Color::rgb(0.7, 0.7, 0.7));
       w->addSubview(button);
     },
     "blank Button", true},
    {"ButtonWithAnIcon",
     [](const std::shared_ptr<ui::Window>& w) {
       auto button = ui::Button::create({{100, 200}, {44, 44}});
       button->setImage(ui::Image::imageWithColor(ui::Color::black(), {24, 24}, 2), ui::ControlStateNormal);
       w->addSubview(button);
     },
     "blank", false},
    {"ButtonWithATitle",
     [](const std::shared_ptr<ui::Window>& w) {
       auto button = ui::Button::create({{100, 200}, {80, 30}});
       button->setTitle("发送", ui::ControlStateNormal);
       button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
       w->addSubview(button);
     },
     "blank", false},
    // Text too wide even at its smallest font, and text a clipping box cuts.
    {"ShrinkingTextThatStillDoesNotFit",
     [](const std::shared_ptr<ui::Window>& w) {
       auto label = ui::Label::create({{10, 100}, {30, 20}});
       label->setText("60 分达标以上");
       label->setAdjustsFontSizeToFitWidth(true);
       label->setMinimumFontSize(12);
       w->addSubview(label);
     },
     "text \"60 分达标以上\"", true},
    {"ShrinkingTextThatFits",
     [](const std::shared_ptr<ui::Window>& w) {
       auto label = ui::Label::create({{10, 100}, {120, 20}});
       label->setText("60 分达标");
       label->setAdjustsFontSizeToFitWidth(true);
       label->setMinimumFontSize(12);
       w->addSubview(label);
     },
     "text", false},
    {"TextCutByAClippingBox",
     [](const std::shared_ptr<ui::Window>& w) {
       auto box = ui::View::create({{10, 100}, {40, 30}});
       box->setClipsToBounds(true);
       auto label = ui::Label::create({{0, 0}, {120, 30}});
       label->setText("分达标");
       box->addSubview(label);
       w->addSubview(box);
     },
     "text \"分达标\"", true},
    {"TextInsideAClippingBox",
     [](const std::shared_ptr<ui::Window>& w) {
       auto box = ui::View::create({{10, 100}, {200, 30}});
       box->setClipsToBounds(true);
       auto label = ui::Label::create({{0, 0}, {120, 30}});
       label->setText("分达标");
       box->addSubview(label);
       w->addSubview(box);
     },
     "text", false},
    // A wait panel over a toast (a panel replaces another panel), and one alone.
    {"PanelPiledOnAToast",
     [](const std::shared_ptr<ui::Window>& w) {
       auto toast = ui::View::make<NoteToast>(w->bounds());
       auto label = ui::Label::create({{100, 200}, {120, 30}});
       label->setText("发送成功");
       toast->addSubview(label);
       w->addSubview(toast);
       std::shared_ptr<ui::View> window = w;
       ui::ProgressHUD::showHUDAddedTo(window, false)->setLabelText("正在加载");
     },
     "piled ProgressHUD \"正在加载\"", true},
    {"OnePanel",
     [](const std::shared_ptr<ui::Window>& w) {
       std::shared_ptr<ui::View> window = w;
       ui::ProgressHUD::showHUDAddedTo(window, false)->setLabelText("正在加载");
     },
     "piled", false},
};

TEST_P(ScreenChecksCases, FindsTheFaultOnlyWhereTheScreenShowsIt) {
  const Case& given = GetParam();
  given.lay(window);
  const auto found = flaws();
  EXPECT_EQ(has(found, given.flaw), given.shown) << listed(found);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenChecksCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenChecksTest, AnAlertWithAWordTheClientNeverUsesIsAFault) {
  crawl::Vocabulary vocabulary;
  vocabulary.addSource(R"(alert("温馨提示", "请输入 QQ 号");  // a gone comment)");
  ui::AlertView::create("温馨提示", "gone", nullptr, "确定")->show();
  ui::AlertView::create("温馨提示", "请输入QQ号", nullptr, "确定")->show();
  const auto found = flaws(&vocabulary);
  EXPECT_TRUE(has(found, "word \"gone\"")) << listed(found);
  EXPECT_FALSE(has(found, "word \"QQ\"")) << listed(found);
  // Without the client's words there is nothing to judge by.
  EXPECT_FALSE(has(flaws(), "word")) << listed(flaws());
}

TEST_F(ScreenChecksTest, ANoteWithAFieldNameIsFoundWhileItShows) {
  crawl::Vocabulary vocabulary;
  vocabulary.addSource(R"(hud->setLabelText("发送成功");)");
  auto view = std::static_pointer_cast<ui::View>(window);
  auto hud = ui::ProgressHUD::showHUDAddedTo(view, false);
  hud->setMode(ui::ProgressHUDMode::Text);
  hud->setLabelText("errmsg: invalid_token");
  auto controls = [&] {
    std::vector<std::string> names;
    for (const auto& flaw : crawl::transientFlaws(window, &vocabulary)) names.push_back(flaw.control);
    return names;
  };
  EXPECT_TRUE(has(controls(), "word \"errmsg\"")) << listed(controls());
  EXPECT_TRUE(has(controls(), "word \"invalid\"")) << listed(controls());
  hud->setLabelText("发送成功");
  EXPECT_TRUE(controls().empty()) << listed(controls());
}

// The device's clock reads 2026-12-15 13:00 local time; the crawl first typed
// two minutes before.
TEST_F(ScreenChecksTest, ARowShowingWhatTheCrawlMadeShowsTheTimeItWasMade) {
  std::tm fields{};
  fields.tm_year = 126;
  fields.tm_mon = 11;
  fields.tm_mday = 15;
  fields.tm_hour = 13;
  fields.tm_isdst = -1;
  crawl::ScreenLook look;
  look.now = std::chrono::system_clock::from_time_t(std::mktime(&fields));
  look.typedSince = look.now - std::chrono::minutes(2);
  struct Shown {
    const char* time;
    bool fault;
  };
  for (const Shown& shown : {Shown{"13:00", false}, Shown{"12:58", false}, Shown{"12-15 13:01", false},
                             Shown{"2026-12-15 12:59", false}, Shown{"刚刚", false}, Shown{"3分钟前", false},
                             Shown{"12:50", true}, Shown{"01-21", true}, Shown{"11-14 12:59", true},
                             Shown{"10分钟前", true}, Shown{"昨天 13:00", true}}) {
    for (const auto& view : window->subviews()) view->removeFromSuperview();
    addRow({"王小明", crawl::kTypedText, shown.time});
    const auto found = flaws(look);
    EXPECT_EQ(has(found, "time beside"), shown.fault) << shown.time << ": " << listed(found);
  }
  // A row of something the crawl did not make keeps its own time.
  for (const auto& view : window->subviews()) view->removeFromSuperview();
  addRow({"王小明", "下周三春游", "01-21"});
  EXPECT_FALSE(has(flaws(look), "time beside"));
  // Before the crawl typed there is nothing made to look for.
  look.typedSince.reset();
  addRow({"王小明", crawl::kTypedText, "01-21"});
  EXPECT_FALSE(has(flaws(look), "time beside"));
}

TEST_F(ScreenChecksTest, ARowNamingAPersonByIdWhereTheNameIsKnownIsAFault) {
  const std::map<std::string, std::string> names{{"10003", "林老师"}, {"teacher", "林老师"}, {"10009", ""}};
  crawl::ScreenLook look;
  look.namesById = &names;
  struct Row {
    std::vector<std::string> texts;
    bool fault;
  };
  for (const Row& row : {Row{{"10003", "赞了你的动态"}, true}, Row{{"teacher", "评论了你"}, true},
                         Row{{"林老师", "赞了你的动态"}, false}, Row{{"莱帕号", "10003"}, false},
                         Row{{"10009", "赞了你的动态"}, false}, Row{{"10004", "赞了你的动态"}, false},
                         // A name card: the person is named, the id beside the name.
                         Row{{"名片", "林老师", "10003"}, false}}) {
    for (const auto& view : window->subviews()) view->removeFromSuperview();
    addRow(row.texts);
    const auto found = flaws(look);
    EXPECT_EQ(has(found, "id of \"林老师\""), row.fault) << row.texts.front() << ": " << listed(found);
  }
}

TEST(VocabularyTest, TakesTheWordsOfLiteralsNotOfCommentsCodeOrTheLog) {
  crawl::Vocabulary vocabulary;
  vocabulary.addSource(R"src(
    // "commented" words are never shown
    /* nor "blocked" ones */
    label->setText("请先登录 Kelpa\n");
    rt::Log::warn("logged 日志 {}",
                  reason);
    showDialog("对话 dialogue"); LOGIN("登录 login");
    auto raw = R"(raw "引号" words)";
    char c = 'x'; std::string s = "尾 tail\tword\x41";
    auto key = "errmsg";
    int identifier = 1'000;
  )src");
  struct Word {
    const char* word;
    bool known;
  };
  for (const Word& w : {Word{"kelpa", true}, Word{"KELPA", true}, Word{"raw", true}, Word{"words", true},
                        Word{"tail", true}, Word{"word", true}, Word{"dialogue", true}, Word{"login", true}, Word{"commented", false}, Word{"blocked", false},
                        Word{"logged", false}, Word{"identifier", false}, Word{"errmsg", false}, Word{"label", false}, Word{"ntail", false}}) {
    EXPECT_EQ(vocabulary.knows(w.word), w.known) << w.word;
  }
  EXPECT_EQ(vocabulary.unknownWords("Kelpa: gone, gone and x"), (std::vector<std::string>{"gone", "and"}));
}

TEST(VocabularyTest, ReadsTheSourceFilesOfAFolderAndItsOwnList) {
  const auto folder = testing_support::currentTestHome() / "sources";
  std::filesystem::create_directories(folder / "area");
  std::ofstream(folder / "area" / "Screen.cpp") << "show(\"你好 hello\");\n";
  std::ofstream(folder / "area" / "notes.txt") << "\"跳过 skipped\"\n";
  const auto vocabulary = crawl::Vocabulary::fromSources({folder, folder / "missing"});
  EXPECT_TRUE(vocabulary.knows("hello"));
  EXPECT_FALSE(vocabulary.knows("skipped"));
  // The list the crawls share holds the same words.
  ASSERT_TRUE(vocabulary.write(folder / "words.txt"));
  const auto listed = crawl::Vocabulary::read(folder / "words.txt");
  ASSERT_TRUE(listed.has_value());
  EXPECT_TRUE(listed->knows("hello"));
  EXPECT_EQ(listed->size(), vocabulary.size());
  EXPECT_FALSE(crawl::Vocabulary::read(folder / "missing.txt").has_value());
}

}  // namespace

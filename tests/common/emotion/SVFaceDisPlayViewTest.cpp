#include "common/emotion/SVFaceDisPlayView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/PageControl.h"

namespace {

class PanelRecorder : public SVFaceDisplayViewDelegate {
 public:
  void intputFaceCodeStr(const std::string& code) override { events.push_back(code); }
  void clickFaceDeleteButton() override { events.push_back("delete"); }
  void clickFaceSendButton() override { events.push_back("send"); }
  std::vector<std::string> events;
};

class SVFaceDisPlayViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel_ = ui::View::make<SVFaceDisPlayView>({0, 45, 320, 216});
    recorder_ = std::make_shared<PanelRecorder>();
    panel_->setDelegate(recorder_);
  }
  // Shows a page as a swipe that came to rest there does.
  void showPage(int page) {
    panel_->scrollView()->setContentOffset({320.0 * page, 0});
    panel_->scrollViewDidEndDecelerating(*panel_->scrollView());
  }
  std::vector<std::string> tapAt(ui::Point point) {
    recorder_->events.clear();
    ui::TouchSimulator(panel_).tap(point);
    return recorder_->events;
  }

  std::shared_ptr<SVFaceDisPlayView> panel_;
  std::shared_ptr<PanelRecorder> recorder_;
};

TEST_F(SVFaceDisPlayViewTest, BuildsThreePagesWithDeleteAndSendButtons) {
  EXPECT_EQ(panel_->backgroundColor(), ui::Color::rgb255(201, 202, 206));
  EXPECT_EQ(panel_->scrollView()->frame(), (ui::Rect{0, 0, 320, 185}));
  EXPECT_EQ(panel_->scrollView()->contentSize(), (ui::Size{960, 145}));
  EXPECT_TRUE(panel_->scrollView()->isPagingEnabled());
  EXPECT_EQ(panel_->pageControl()->frame(), (ui::Rect{80, 195, 160, 20}));
  EXPECT_EQ(panel_->pageControl()->numberOfPages(), 3);
  const auto& grid = panel_->faceView();
  EXPECT_EQ(grid->frame(), (ui::Rect{0, 0, 960, 190}));  // whatever frame it was given
  ASSERT_EQ(grid->sendButtonArr().size(), 3u);
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(grid->sendButtonArr()[p]->frame(), (ui::Rect{235.0 + 320 * p, 144, 85, 42}));
    EXPECT_EQ(grid->sendButtonArr()[p]->titleForState(ui::ControlStateNormal), "发送");
  }
  panel_->setSendbuttonTitle("完成");
  for (const auto& send : grid->sendButtonArr()) EXPECT_EQ(send->titleForState(ui::ControlStateNormal), "完成");
  // Entry 0 at (8.71, 13.71), entry 34 (page 1, row 1, column 2) at (428.14, 59.43).
  EXPECT_NEAR(SVFaceView::faceRect(0, 320).origin.x, 320.0 / 7 - 37, 1e-9);
  EXPECT_NEAR(SVFaceView::faceRect(34, 320).origin.y, 2 * 320.0 / 7 - 32, 1e-9);
  EXPECT_NEAR(SVFaceView::faceRect(34, 320).origin.x, 3 * 320.0 / 7 - 37 + 320, 1e-9);
}

TEST_F(SVFaceDisPlayViewTest, TapsPickTheEmoticonOfThePageShown) {
  EXPECT_EQ(tapAt({10, 10}), (std::vector<std::string>{"/微笑"}));
  showPage(1);
  EXPECT_EQ(panel_->faceView()->page(), 1);
  EXPECT_EQ(panel_->pageControl()->currentPage(), 1);
  // Third column, second row of page 1 (the panel shows the grid from x 320).
  EXPECT_EQ(tapAt({5 + 2 * 45 + 20, 7 + 45 + 20}), (std::vector<std::string>{"/疯了"}));
  // The fourth row past the fourth emoticon is the delete and send buttons.
  EXPECT_EQ(tapAt({200, 165}), (std::vector<std::string>{"delete"}));
  EXPECT_EQ(tapAt({300, 165}), (std::vector<std::string>{"send"}));

  // The page control moves the grid's page too.
  panel_->pageControl()->setCurrentPage(2);
  panel_->pageControl()->sendActionsForControlEvents(ui::ControlEventValueChanged);
  EXPECT_EQ(panel_->faceView()->page(), 2);
  EXPECT_EQ(tapAt({15, 7 + 45 + 10}), (std::vector<std::string>{"/礼物"}));  // 50 + 7
  // The last page holds ten: the places after them pick nothing.
  EXPECT_TRUE(tapAt({5 + 3 * 45 + 10, 7 + 45 + 10}).empty());
}

// A view under the panel that hears the touches passed on to it.
class TouchSink : public ui::View {
 public:
  void touchesEnded(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) override { ++ended; }
  int ended = 0;
};

TEST_F(SVFaceDisPlayViewTest, ThePanelsOwnBackgroundSwallowsTouches) {
  auto sink = ui::View::make<TouchSink>({0, 0, 320, 568});
  sink->addSubview(panel_);
  ui::TouchSimulator(sink).tap({20, 45 + 205});  // below the grid, beside the page control
  EXPECT_EQ(sink->ended, 0);
  EXPECT_TRUE(recorder_->events.empty());
  ui::TouchSimulator(sink).tap({20, 10});  // outside the panel: the sink hears it
  EXPECT_EQ(sink->ended, 1);
}

TEST(SVFaceViewTest, HitCellsTruncateTowardsZero) {
  struct Case {
    ui::Point point;
    int page;
    std::optional<std::size_t> index;
  };
  const Case cases[] = {
      {{10, 10}, 0, 0},   {{4, 6}, 0, 0},        {{50.1, 52.1}, 0, 8},   {{5 + 6 * 45 + 1, 7}, 0, 6},
      {{435, 60}, 1, 34}, {{325, 8}, 1, 25},     {{645, 8}, 2, 50},      {{645 + 45 * 9, 8}, 2, 59},
      {{780, 60}, 2, std::nullopt},  // 50 + 3 + 7
      {{2000, 500}, 2, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SVFaceView::indexAtPoint(c.point, c.page), c.index) << c.point.x << "," << c.point.y;
  }
}

}  // namespace

/*
 * Checks that the block-based alert and action sheet hand the tapped button's index to the
 * caller's block, and how the titles given are turned into indexes. Each test collects the indexes
 * of two popups in one vector, so the later expectations contain the earlier taps as well. Taps
 * are made on the popup object itself, without a window.
 */
#include "common/alerts/SVFZAlertView.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/alerts/SVFZActionView.h"
#include "platform/runtime/dispatch/RunLoop.h"

namespace {

TEST(SVFZAlertViewTest, AlertReportsTheTappedButtonIndexToItsBlock) {
  std::vector<long> taps;
  auto alert = SVFZAlertView::showWithTitle("提示", "确定删除吗?", [&](long index) { taps.push_back(index); }, "取消",
                                            {"删除", "举报"});
  ASSERT_EQ(ui::AlertView::topVisibleAlert(), alert);
  // The cancel title takes index 0 and the other titles follow in their order, which makes the
  // second of them index 2.
  EXPECT_EQ(alert->cancelButtonIndex(), 0);
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "删除");
  EXPECT_EQ(alert->buttonTitleAtIndex(2), "举报");
  EXPECT_TRUE(alert->tapButtonAtIndex(2));
  EXPECT_EQ(taps, (std::vector<long>{2}));

  auto lone = SVFZAlertView::showWithTitle("提示", "", [&](long index) { taps.push_back(index); }, "知道了");
  EXPECT_TRUE(lone->tapButtonWithTitle("知道了"));
  EXPECT_EQ(taps, (std::vector<long>{2, 0})) << "a lone cancel button is index 0";
  rt::RunLoop::main().drain();
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST(SVFZAlertViewTest, SheetWithoutCancelOrDestructiveMakesItsLastButtonTheCancel) {
  auto view = ui::View::create({{0, 0}, {320, 480}});
  std::vector<long> taps;
  auto sheet = SVFZActionView::showWithTitle("", view, [&](long index) { taps.push_back(index); }, "", "",
                                             {"拍照", "取消"});
  ASSERT_TRUE(sheet->isVisible());
  EXPECT_EQ(sheet->shownInView(), view);
  // Both named titles are empty here, so the two others get indexes 0 and 1, and the cancel role
  // falls to index 1.
  EXPECT_EQ(sheet->cancelButtonIndex(), 1);
  EXPECT_TRUE(sheet->tapButtonAtIndex(1));
  EXPECT_EQ(taps, (std::vector<long>{1}));

  // With a destructive and a cancel title, the others follow them.
  auto full = SVFZActionView::showWithTitle("操作", view, [&](long index) { taps.push_back(index); }, "取消", "删除",
                                            {"复制"});
  EXPECT_EQ(full->buttonTitles(), (std::vector<std::string>{"删除", "取消", "复制"}));
  EXPECT_EQ(full->destructiveButtonIndex(), 0);
  EXPECT_EQ(full->cancelButtonIndex(), 1);
  full->setObj(std::string("post-7"));
  // std::any_cast needs the exact stored type, which is why a std::string is stored above and not
  // a bare literal.
  EXPECT_EQ(std::any_cast<std::string>(full->obj()), "post-7");
  EXPECT_TRUE(full->tapButtonWithTitle("复制"));
  // The one extra title comes after the destructive (0) and cancel (1) buttons and so reports 2.
  EXPECT_EQ(taps, (std::vector<long>{1, 2}));
}

}  // namespace

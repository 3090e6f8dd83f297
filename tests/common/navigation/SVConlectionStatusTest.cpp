/*
 * Checks two small views that show the connection state as an icon with a text beside it. In both,
 * a single setLinkStatus call decides the text, whether the icon spins and whether anything is
 * shown. The views are reused from one state to the next, so each call must also undo what the
 * previous state left behind, such as a running spin or hidden parts.
 */
#include "common/navigation/SVConlectionStatus.h"

#include <gtest/gtest.h>

#include "common/navigation/SVTCPLinkStatus.h"

namespace {

std::shared_ptr<SVConlectionStatus> makeStatusView() {
  return SVConlectionStatus::make<SVConlectionStatus>(ui::Rect{15, 17, 80, 12});
}

bool spins(const SVConlectionStatus& view) {
  // Spinning is judged by the presence of the animation under its key; no time has to pass.
  return view.iconAnimations().animationForKey(SVConlectionStatus::kRotationKey).has_value();
}

TEST(SVConlectionStatusTest, LayoutAndStyleOfIconAndText) {
  auto view = makeStatusView();
  EXPECT_EQ(view->imageViewBgImg()->frame(), (ui::Rect{0, 0, 10, 10}));
  // The text starts 5 points after the 10-point icon and ends at 15 + 50 = 65, inside the view's
  // width of 80.
  EXPECT_EQ(view->lableContent()->frame(), (ui::Rect{15, 0, 50, 12}));
  EXPECT_EQ(view->lableContent()->textColor(), ui::Color::rgb255(60, 60, 60));
  EXPECT_EQ(view->lableContent()->font(), ui::Font::boldSystemFont(10));
}

TEST(SVConlectionStatusTest, ConnectingSpinsNoNetworkStandsStillConnectedHides) {
  auto view = makeStatusView();
  view->setLinkStatus("1", "正在链接");
  EXPECT_FALSE(view->lableContent()->isHidden());
  EXPECT_EQ(view->lableContent()->text(), "正在连接...");
  ASSERT_TRUE(spins(*view));
  // Reading the optional without a check relies on kRotationKey, tested just above, being this
  // same key.
  const auto spin = *view->iconAnimations().animationForKey("animation");
  EXPECT_EQ(spin.keyPath, "transform.rotation.z");
  EXPECT_DOUBLE_EQ(spin.duration, 1.0);
  EXPECT_TRUE(spin.repeatsForever);
  EXPECT_TRUE(spin.cumulative);

  // The spin from the call before is still attached here, so this state has to remove it.
  view->setLinkStatus(0, "无网络");
  EXPECT_EQ(view->lableContent()->text(), "无网络");
  EXPECT_FALSE(spins(*view));
  EXPECT_FALSE(view->imageViewBgImg()->isHidden());

  view->setLinkStatus("2", "链接成功");
  EXPECT_TRUE(view->imageViewBgImg()->isHidden());
  EXPECT_TRUE(view->lableContent()->isHidden());

  // A number behaves like its text, and any other state is connecting.
  for (const rt::Json& status : {rt::Json(1), rt::Json("7"), rt::Json(7)}) {
    // The first round starts from the connected state, so it also shows that hidden parts come
    // back.
    view->setLinkStatus(status, "");
    EXPECT_TRUE(spins(*view)) << status;
    EXPECT_FALSE(view->lableContent()->isHidden());
    EXPECT_EQ(view->lableContent()->text(), "正在连接...");
  }
}

TEST(SVConlectionStatusTest, SpinReplacesFadingAnimations) {
  auto fade = SVConlectionStatus::opacityForever_Animation(0.8);
  EXPECT_EQ(fade.keyPath, "opacity");
  EXPECT_DOUBLE_EQ(fade.fromValue, 1);
  EXPECT_DOUBLE_EQ(fade.toValue, 0);
  EXPECT_TRUE(fade.autoreverses);
  EXPECT_FALSE(fade.removedOnCompletion);

  auto view = makeStatusView();
  view->setLinkStatus("1", "");
  // The second call adds its spin under the same key, so it takes the first one's place and spins
  // do not pile up.
  view->setLinkStatus("1", "");
  EXPECT_EQ(view->iconAnimations().count(), 1u) << "one spin, replaced";
  EXPECT_FALSE(view->iconAnimations().animationForKey("opacity").has_value());
}

TEST(SVTCPLinkStatusTest, StartsUnconnectedAndShowsTheNamedImage) {
  auto view = SVTCPLinkStatus::make<SVTCPLinkStatus>(ui::Rect{0, 0, 80, 12});
  EXPECT_EQ(view->lableContent()->text(), "未连接");
  EXPECT_EQ(view->lableContent()->textColor(), ui::Color::black());
  EXPECT_EQ(view->lableContent()->font(), ui::Font::boldSystemFont(12));

  // Here the first argument names the image and also selects the state, and the second is shown as
  // given, unlike the fixed connecting text of the other view.
  view->setLinkStatus("tcp_YES@2x.png", "正在链接");
  EXPECT_EQ(view->lableContent()->text(), "正在链接");
  EXPECT_TRUE(view->iconAnimations().animationForKey("animation").has_value());
  view->setLinkStatus("tcp_NO.png", "无网络");
  EXPECT_FALSE(view->iconAnimations().animationForKey("animation").has_value());
  EXPECT_FALSE(view->lableContent()->isHidden());
  // For the connected state the text itself stands in the place of the image name, and the label
  // is hidden.
  view->setLinkStatus("链接成功", "");
  EXPECT_TRUE(view->lableContent()->isHidden());
}

}  // namespace

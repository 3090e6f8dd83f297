/*
 * Opens the about page and checks that it names the bundle's version and that its text fits both
 * the label and the scrolling area.
 */
#include "me/screens/settings/RAOAboutKelpaViewController.h"

#include <gtest/gtest.h>

#include "platform/runtime/app/Bundle.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Label.h"
#include "tests/support/ScreenTest.h"

namespace {

using AboutTest = screen_test::ScreenTest;

TEST_F(AboutTest, ThePageShowsTheBundlesVersionInTextThatFits) {
  auto about = show(ui::ViewController::make<RAOAboutKelpaViewController>());
  EXPECT_EQ(about->title(), "关于莱帕");
  const std::string text = about->textLabel()->text();
  EXPECT_NE(text.find("版本：v" + rt::Bundle::main().version() + "\n"), std::string::npos) << text;
  const auto label = about->textLabel()->frame();
  EXPECT_GE(label.height(), about->textLabel()->sizeThatFits({300, 1000}).height) << "no cut text";
  // The content must reach at least 20 + 25 + 10 = 55 points below the label's bottom edge.
  EXPECT_GE(about->scrollView()->contentSize().height, label.maxY() + 20 + 25 + 10);
}

}  // namespace

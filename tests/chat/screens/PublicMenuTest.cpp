/*
 * Checks a public account's menu from its JSON to the taps it reports. One three-entry fixture is
 * parsed into menu objects and laid out as a bar of buttons, and its second entry is shown as a
 * pop-up of sub-entries. A single listener class serves as the delegate of both views and only
 * records, so the tests tap through a touch simulator and then compare the recorded tags, keys and
 * counts.
 */
#include <gtest/gtest.h>

#include "chat/publicmenu/SVPublicMenu.h"
#include "chat/screens/publicmenu/SVPublicSubMenuView.h"
#include "chat/screens/publicmenu/SVPulicNumberTextView.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace {

class MenuListener : public SVPulicNumberTextViewDelegate, public SVPublicSubMenuViewDelegate {
 public:
  void PulicNumberTextViewDelegateclickChangeButton(ui::Button&) override { ++switches; }
  void PulicNumberTextViewDelegateClickMoreButton(ui::Button& button) override {
    entries.push_back(button.tag());
  }
  void clickSub_buttonEven(const std::shared_ptr<SVPublicMenu>& menu) override {
    // An entry without a key is recorded as an empty string, so the choice is still counted and no
    // absent key is read.
    chosen.push_back(menu->key ? menu->key->get<std::string>() : "");
  }
  int switches = 0;
  std::vector<long> entries;
  std::vector<std::string> chosen;
};

// One entry of each shape: a link, a parent of three sub-entries, and a click entry with its own
// key. The order matters, because the tests address entries by index and by the tag 50000 plus
// index, which makes the parent 50001.
const rt::Json kMenu = rt::Json::array({
    {{"name", "新闻"}, {"type", "view"}, {"url", "http://n"}},
    {{"name", "服务"},
     {"subButton", rt::Json::array({{{"name", "A"}, {"type", "click"}, {"key", "KA"}},
                                    {{"name", "B"}, {"type", "click"}, {"key", "KB"}},
                                    {{"name", "C"}, {"type", "click"}, {"key", "KC"}}})}},
    {{"name", "我"}, {"type", "click"}, {"key", "ME"}},
});

// The caption and the indicator of a bar button (beside the button's own views).
std::pair<std::shared_ptr<ui::Label>, std::shared_ptr<ui::ImageView>> captionAndIndicator(
    const std::shared_ptr<ui::View>& button) {
  std::pair<std::shared_ptr<ui::Label>, std::shared_ptr<ui::ImageView>> found;
  for (const auto& view : button->subviews()) {
    // Labels without text are passed over, so an empty one cannot take the caption's place. If
    // several match, the last one wins.
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && !label->text().empty())
      found.first = label;
    // The indicator is recognised by its image name alone. Either half of the pair stays null when
    // nothing matches, so callers check before use.
    if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view);
        image && image->image() && image->image()->name() == "zidingyi_ico.png")
      found.second = image;
  }
  return found;
}

std::shared_ptr<SVModelPublic> account(const rt::Json& menus) {
  auto model = SVModelPublic::createWithDictionary({{"publicId", "9001"}});
  model->menus = menus;
  return model;
}

TEST(SVPublicMenuTest, AnEntryWritesBackOnlyTheKeysItWasGiven) {
  auto entry = SVPublicMenu::createWithDictionary(
      {{"name", "新闻"}, {"type", "view"}, {"url", "http://n"}, {"subButton", rt::Json::array()}});
  // Four keys went in and the same four come out: the empty subButton list is kept, and no "key"
  // field appears for an entry that had none.
  EXPECT_EQ(entry->toDictionary(), (rt::Json{{"subButton", rt::Json::array()},
                                             {"type", "view"},
                                             {"name", "新闻"},
                                             {"url", "http://n"}}));
  auto plain = SVPublicMenu::createWithDictionary({{"name", "x"}});
  EXPECT_EQ(plain->sub_button->count(), 0u) << "no subButton: a plain entry";
  // The list is accepted wrapped in an object under "items" as well as bare; the pop-up test below
  // passes the bare array.
  auto list = SVPublicMenus::createWithArray({{"items", kMenu}});
  ASSERT_EQ(list->count(), 3u);
  EXPECT_EQ(list->menuAtIndex(1)->sub_button->count(), 3u);
  EXPECT_EQ(list->menuAtIndex(1)->sub_button->menuAtIndex(2)->key, rt::Json("KC"));
}

TEST(SVPublicMenuTest, TheBarHasOneButtonPerEntryAndReportsTaps) {
  ui::Screen::mainScreen().setSize({320, 480});
  auto listener = std::make_shared<MenuListener>();
  auto bar = SVPulicNumberTextView::create({0, 0, 320, 45}, 6, account(kMenu));
  bar->delegate = listener;
  ASSERT_EQ(bar->pulicNumberView->subviews().size(), 3u);
  // 43 of the 320 points are not shared among the entries: (320 - 43) / 3 = 92.333, so the buttons
  // start at 0, 92.333 and 184.667.
  const double w = (320.0 - 43) / 3;
  for (int i = 0; i < 3; ++i) {
    auto button = bar->pulicNumberView->viewWithTag(50000 + i);
    ASSERT_TRUE(button);
    EXPECT_NEAR(button->frame().origin.x, w * i, 1e-9);
    EXPECT_NEAR(button->frame().size.width, 92.333, 1e-3);
  }
  auto [label, indicator] = captionAndIndicator(bar->pulicNumberView->viewWithTag(50001));
  ASSERT_TRUE(label && indicator);
  EXPECT_EQ(label->text(), "服务");
  EXPECT_FALSE(indicator->isHidden());
  EXPECT_EQ(indicator->frame().origin.x, label->frame().origin.x - 10);
  // A plain entry has the indicator view too, only hidden, so the view must be found first and its
  // hidden flag checked after.
  auto plain = captionAndIndicator(bar->pulicNumberView->viewWithTag(50000));
  ASSERT_TRUE(plain.second);
  EXPECT_TRUE(plain.second->isHidden());

  ui::TouchSimulator touch(bar);
  touch.tapView(bar->pulicNumberView->viewWithTag(50002));
  touch.tapView(bar->ChangeButton);
  EXPECT_EQ(listener->entries, std::vector<long>{50002});
  EXPECT_EQ(listener->switches, 1);

  // The same listener carries on, so one more tap on the switch takes its count from 1 to 2.
  auto empty = SVPulicNumberTextView::create({0, 0, 320, 45}, 6, account(rt::Json::array()));
  empty->delegate = listener;
  EXPECT_TRUE(empty->pulicNumberView->subviews().empty());
  ui::TouchSimulator(empty).tapView(empty->ChangeButton);
  EXPECT_EQ(listener->switches, 2) << "the switch works without a menu";
}

TEST(SVPublicMenuTest, ThePopUpListsTheSubEntriesAndReportsTheChosenOne) {
  auto listener = std::make_shared<MenuListener>();
  auto menu = SVPublicMenus::createWithArray(kMenu)->menuAtIndex(1);
  auto popUp = SVPublicSubMenuView::create({0, 0, 120, 136.5}, menu);
  popUp->delegate = listener;
  std::vector<double> rows;
  std::vector<double> lines;
  // Subviews are split by type: buttons are the rows, and anything else counts as a separator
  // line.
  for (const auto& view : popUp->subviews()) {
    (std::dynamic_pointer_cast<ui::Button>(view) ? rows : lines).push_back(view->frame().origin.y);
  }
  // Rows start 45.5 apart: the line comes 45 below the row's top, and the next row 0.5 below the
  // line. Three rows have two lines, as none follows the last.
  EXPECT_EQ(rows, (std::vector<double>{0, 45.5, 91}));
  EXPECT_EQ(lines, (std::vector<double>{45, 90.5}));
  ui::TouchSimulator touch(popUp);
  // Tags count from 0, so tag 1 is the second sub-entry, the one with key "KB".
  touch.tapView(popUp->viewWithTag(1));
  EXPECT_EQ(listener->chosen, std::vector<std::string>{"KB"});
}

}  // namespace

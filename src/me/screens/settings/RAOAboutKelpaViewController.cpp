/*
 * Lays out a scrolling page from top to bottom: a text label measured to fit its content, then a
 * button placed under it. The button's position depends on the label's final frame, and the scroll
 * range depends on the button's, so the steps in viewDidLoad cannot be reordered.
 */
#include "me/screens/settings/RAOAboutKelpaViewController.h"

#include <algorithm>

#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

// The version goes in right after the "v", so "2.1" gives the line "版本：v2.1" and an empty version
// leaves just "版本：v".
std::string RAOAboutKelpaViewController::aboutText(const std::string& version) {
  return "\t\t莱帕是一款连接学校、老师和家长的家校沟通应用，让孩子的每一点成长都被看见。\n"
         "\t\t1. 即时沟通：老师、家长和同学之间随时发消息、语音和图片，班级群和讨论组一应俱全。\n"
         "\t\t2. 班级动态：通知、作业和班级圈集中呈现，重要的事一条不落。\n"
         "\t\t3. 成长记录：相册、收藏和个人空间，留下孩子学习和生活的点滴。\n"
         "\n"
         "版本：v" +
         version +
         "\n"
         "\n"
         "莱帕 版权所有 保留一切权利";
}

void RAOAboutKelpaViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<RAOAboutKelpaViewController>();
  view()->setBackgroundColor(ui::Color::whiteColor());
  setTitle("关于莱帕");
  setBarTitle("关于莱帕");
  setBarLeftTarget(self, &RAOAboutKelpaViewController::backNav);

  const double height = ui::Screen::mainScreen().bounds().height();
  scrollView_ = ui::View::make<ui::ScrollView>(ui::RectMake(0, 64, 320, height - 64));
  view()->addSubview(scrollView_);

  const std::string version =
      rt::stringValue(rt::valueForKey(rt::Bundle::main().infoDictionary(), "CFBundleShortVersionString"));
  // The height starts at zero because it is known only once the text has been measured below.
  textLabel_ = ui::Label::create(ui::RectMake(10, 10, 300, 0));
  textLabel_->setFont(ui::Font::systemFont(15));
  // Zero means no line limit; without it the label would not wrap into the many lines the text
  // needs.
  textLabel_->setNumberOfLines(0);
  textLabel_->setBackgroundColor(ui::Color::clear());
  textLabel_->setText(aboutText(version));
  // Measured at the label's own width of 300 after font and text are set, since both decide the
  // height. The result is capped at 1000. A fitted height of 400, for example, makes the label end
  // at 410, the button run from 430 to 455, and the content end at 465.
  const ui::Size fitted = textLabel_->sizeThatFits({300, 1000});
  textLabel_->setFrame(ui::RectMake(10, 10, 300, std::min(fitted.height, 1000.0)));
  scrollView_->addSubview(textLabel_);

  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame(ui::RectMake(105, textLabel_->frame().maxY() + 20, 109, 25));
  button->titleLabel()->setFont(ui::Font::systemFont(13));
  button->setTitle("查看新功能", ui::ControlStateNormal);
  button->setTitleColor(ui::Color::rgb255(51, 129, 227), ui::ControlStateNormal);
  button->setBackgroundImage(ui::Image::named("showNewFeature_normal.png"), ui::ControlStateNormal);
  button->setBackgroundImage(ui::Image::named("showNewFeature_push.png"), ui::ControlStateHighlighted);
  // The button lives inside this screen's view tree, so its action holds the screen weakly to
  // avoid a cycle of ownership.
  std::weak_ptr<RAOAboutKelpaViewController> weak = self;
  button->addTarget(this, [weak](ui::Control&) {
    if (auto screen = weak.lock()) screen->showNewFeature();
  }, ui::ControlEventTouchUpInside);
  scrollView_->addSubview(button);

  const double bottom = button->frame().maxY() + 10;
  // The content height is only raised, not lowered, so a larger size already set on the scroll
  // view is kept.
  if (bottom > scrollView_->contentSize().height) scrollView_->setContentSize({320, bottom});
}

void RAOAboutKelpaViewController::backNav() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void RAOAboutKelpaViewController::showNewFeature() {}

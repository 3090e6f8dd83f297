/*
 * Builds a panel of tagged buttons over the key window and reports the chosen one as an action
 * number. initWithFrame creates the views once; the owner then sets the delegate and publicId, and
 * show() arranges the items and slides the panel in. A touch starts dismiss() and then tells the
 * delegate, without waiting for the slide to end.
 */
#include "friendzone/screens/link/SVFZShareMenuView.h"

#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"

namespace {

struct Item {
  long tag;
  const char* icon;
  const char* title;
};
// The order matters twice: show() addresses the items by index, with 2 as the public account, and
// onItemTouch derives the action from the tag. A moved or added item needs both changed, together
// with the delegate's switch.
constexpr Item kItems[] = {{100, "send_1", "发送给好友"},
                           {200, "send_2", "分享到朋友圈"},
                           {300, "send_3", "查看公众号"},
                           {400, "send_4", "复制链接"}};

}  // namespace

std::shared_ptr<SVFZShareMenuView> SVFZShareMenuView::menuView() {
  return ui::View::make<SVFZShareMenuView>(ui::Screen::mainScreen().bounds());
}

void SVFZShareMenuView::initWithFrame(const ui::Rect& frame) {
  ui::Control::initWithFrame(frame);
  const double W = frame.size.width;
  const double H = frame.size.height;
  // The handlers are stored in controls that this menu owns, so a strong capture would be a cycle
  // that keeps it from being freed.
  std::weak_ptr<SVFZShareMenuView> weak = std::static_pointer_cast<SVFZShareMenuView>(shared_from_this());
  backGround_ = ui::View::make<ui::Control>({0, 0, W, H});
  backGround_->setBackgroundColor(ui::Color::black());
  backGround_->setAlpha(0);
  backGround_->addTarget(this, [weak](ui::Control&) {
    if (auto menu = weak.lock()) menu->onCancel();
  }, ui::ControlEventTouchUpInside);
  addSubview(backGround_);

  contentView_ = ui::View::make<ui::View>({0, H - kPanelHeight, W, kPanelHeight});
  contentView_->setBackgroundColor(ui::Color::rgb255(240, 240, 240));
  addSubview(contentView_);
  // Four items leave five equal gaps. At a width of 320 the gap is (320 - 240) / 5 = 16, the items
  // start at 16, 92, 168 and 244, and 16 remains on the right.
  const double gap = (W - 4 * kItemWidth) / 5;
  for (std::size_t i = 0; i < 4; ++i) {
    const Item& item = kItems[i];
    auto view = ui::View::make<ui::View>({gap + static_cast<double>(i) * (gap + kItemWidth), 20, kItemWidth, 86});
    view->setTag(item.tag);
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, kItemWidth, kItemWidth});
    button->setImage(ui::Image::named(item.icon), ui::ControlStateNormal);
    button->setTag(item.tag);
    const long tag = item.tag;
    button->addTarget(this, [weak, tag](ui::Control&) {
      if (auto menu = weak.lock()) menu->onItemTouch(tag);
    }, ui::ControlEventTouchUpInside);
    view->addSubview(button);
    // Ten points wider than the icon on both sides, which gives the title more room and keeps it
    // centred under the icon.
    auto label = ui::View::make<ui::Label>({-10, 64, kItemWidth + 20, 20});
    label->setText(item.title);
    label->setFont(ui::Font::systemFont(12));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ui::Color::rgb255(90, 90, 90));
    view->addSubview(label);
    contentView_->addSubview(view);
    items_[i] = view;
    buttons_[i] = button;
  }
  btnCancel_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  btnCancel_->setFrame({15, kPanelHeight - 60, W - 30, 44});
  btnCancel_->setTitle("取消", ui::ControlStateNormal);
  btnCancel_->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
  btnCancel_->addTarget(this, [weak](ui::Control&) {
    if (auto menu = weak.lock()) menu->onCancel();
  }, ui::ControlEventTouchUpInside);
  contentView_->addSubview(btnCancel_);
}

std::shared_ptr<ui::Button> SVFZShareMenuView::itemButton(long tag) const {
  for (const auto& button : buttons_)
    if (button->tag() == tag) return button;
  return nullptr;
}

void SVFZShareMenuView::show() {
  auto window = ui::Window::keyWindow();
  if (!window) return;
  setFrame(window->bounds());
  window->addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
  btnCancel_->setBackgroundImage(ui::Image::named("svfz_btn_cancel")->stretchableImage(6, 8), ui::ControlStateNormal);
  if (!publicId || publicId->empty()) {
    items_[2]->setHidden(true);
    const double W = bounds().size.width;
    const double w = items_[0]->frame().size.width;
    // Three items leave four gaps. At a width of 320 the gap is (320 - 180) / 4 = 35, so they
    // start at 35, 130 and 225, with 35 left over. Only x changes; the items keep their y and
    // size.
    const double g = (W - 3 * w) / 4;
    const double xs[] = {g, 2 * g + w, 3 * g + 2 * w};
    const std::size_t shown[] = {0, 1, 3};
    for (std::size_t k = 0; k < 3; ++k) {
      const ui::Rect f = items_[shown[k]]->frame();
      items_[shown[k]]->setFrame({xs[k], f.origin.y, f.size.width, f.size.height});
    }
  }
  const double H = bounds().size.height;
  auto panel = contentView_;
  auto dim = backGround_;
  // The panel starts just below the bottom edge, since the animation runs from the current frame
  // to the new one. At a height of 568 its top moves from 568 to 378.
  panel->setFrame({0, H, panel->frame().size.width, kPanelHeight});
  dim->setAlpha(0);
  ui::View::animateWithDuration(kSlideSeconds, [panel, dim, H] {
    panel->setFrame({0, H - kPanelHeight, panel->frame().size.width, kPanelHeight});
    dim->setAlpha(kDimmedAlpha);
  });
}

void SVFZShareMenuView::dismiss() {
  const double H = bounds().size.height;
  auto panel = contentView_;
  auto dim = backGround_;
  // The completion block holds this reference, so the menu lives until it has left the window even
  // if its owner lets go of it earlier.
  auto me = std::static_pointer_cast<ui::View>(shared_from_this());
  // While it slides away the menu takes no touches: a tap meant for the
  // screen below (its share button again) reaches it.
  setUserInteractionEnabled(false);
  dim->setAlpha(kDimmedAlpha);
  ui::View::animateWithDuration(
      kSlideSeconds,
      [panel, dim, H] {
        panel->setFrame({0, H, panel->frame().size.width, kPanelHeight});
        dim->setAlpha(0);
      },
      [me](bool) { me->removeFromSuperview(); });
}

void SVFZShareMenuView::onCancel() { dismiss(); }

void SVFZShareMenuView::onItemTouch(long tag) {
  dismiss();
  auto delegate = delegate_.lock();
  // Tag 100 gives 0 and tag 400 gives 3. If the delegate is gone, the touch only dismisses the
  // menu.
  if (delegate) delegate->onBtnTouch(static_cast<int>(tag / 100 - 1));
}

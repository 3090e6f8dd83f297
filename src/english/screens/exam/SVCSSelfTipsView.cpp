/*
 * Draws and runs a modal alert whose size follows its message and its number of buttons. create()
 * only stores the texts and the delegate; show() builds the panel from them and then attaches the
 * overlay to a parent chosen from the delegate's type. A tap passes through pressButton, which
 * tells the delegate first and removes the overlay after. The header and button faces are painted
 * by a small gradient view that lies beneath their titles.
 */
#include "english/screens/exam/SVCSSelfTipsView.h"

#include <cmath>

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"

namespace {

// A vertical two-stop gradient (the platform draws no gradient layers).
class GradientView : public ui::View {
 public:
  std::string className() const override { return "GradientView"; }
  void setStops(ui::Color top, ui::Color bottom, double radius) {
    top_ = top;
    bottom_ = bottom;
    radius_ = radius;
    // Drawing reads the stored stops, so a change shows only after a redraw is requested.
    setNeedsDisplay();
  }
  // Paints the gradient as horizontal strips about one point high, each in one mixed colour. A
  // height of 40 gives 40 strips with t = i / 39, so the first strip has exactly the top colour
  // and the last exactly the bottom one.
  void drawContent(ui::GraphicsContext& context) const override {
    const ui::Rect b = bounds();
    context.beginPath();
    context.addRoundedRect(b, radius_);
    // The strips are plain rectangles; the clip is what rounds the corners. A radius of 0 leaves
    // them square.
    context.clip();
    const int strips = std::max(1, static_cast<int>(std::ceil(b.size.height)));
    for (int i = 0; i < strips; ++i) {
      // With a single strip the divisor would be 0, so that case takes the top colour.
      const double t = strips == 1 ? 0 : static_cast<double>(i) / (strips - 1);
      context.setFillColor(ui::Color::rgb(top_.r() + (bottom_.r() - top_.r()) * t,
                                          top_.g() + (bottom_.g() - top_.g()) * t,
                                          top_.b() + (bottom_.b() - top_.b()) * t,
                                          top_.a() + (bottom_.a() - top_.a()) * t));
      // The extra half point makes neighbouring strips overlap, so no thin gaps show between them
      // at fractional heights.
      context.fillRect(ui::RectMake(0, b.size.height * i / strips, b.size.width, b.size.height / strips + 0.5));
    }
  }

 private:
  ui::Color top_ = ui::Color::white(1);
  ui::Color bottom_ = ui::Color::white(1);
  double radius_ = 0;
};

std::shared_ptr<GradientView> gradient(const ui::Rect& frame, ui::Color top, ui::Color bottom, double radius) {
  auto view = ui::View::make<GradientView>(frame);
  view->setBackgroundColor(ui::Color::clear());
  // The gradient lies inside a button, so it must not take the touches meant for that button.
  view->setUserInteractionEnabled(false);
  view->setStops(top, bottom, radius);
  return view;
}

}  // namespace

std::shared_ptr<SVCSSelfTipsView> SVCSSelfTipsView::create(std::string title, std::string message,
                                                           std::weak_ptr<SVCSSelfTipsViewDelegate> delegate,
                                                           std::string cancelButtonTitle,
                                                           std::vector<std::string> otherButtonTitles) {
  // The overlay is 320 wide, which build() relies on: the message label's width, 320 - 60, then
  // equals the 260 used for measuring.
  const double height = ui::Screen::mainScreen().bounds().size.height;
  auto alert = ui::View::make<SVCSSelfTipsView>(ui::RectMake(0, 0, 320, height));
  alert->tipsTitle_ = std::move(title);
  alert->tipsMessage_ = std::move(message);
  alert->delegate_ = std::move(delegate);
  alert->canButtonTitle_ = std::move(cancelButtonTitle);
  alert->buttonTitles_ = std::move(otherButtonTitles);
  return alert;
}

void SVCSSelfTipsView::build() {
  const ui::Rect frame = this->frame();
  const double width = frame.size.width;
  // Measured at 17 points, drawn at 15.
  auto measure = ui::Label::create(ui::RectMake(0, 0, 260, 1000));
  measure->setFont(ui::Font::systemFont(17));
  measure->setNumberOfLines(0);
  measure->setText(tipsMessage_);
  // Rounded up to a whole point so that the last line is not cut. The panel height and the button
  // positions below are all offset by this value.
  const double m = std::ceil(measure->sizeThatFits(ui::Size{260, 1000}).height);

  const std::size_t n = buttonTitles_.size();
  // n leaves out the cancel button, so an odd n means an even total that fills two columns.
  const bool twoColumns = n % 2 == 1;
  // Buttons start at m + 80. With m = 42 and n = 1 the panel is 42 + 40 + 85 = 167 high and its
  // one row ends at 162. With n = 2 it is 42 + 135 + 85 = 262 high and the third button ends at
  // 252.
  const double panelHeight = twoColumns ? m + static_cast<double>((n + 1) / 2) * 40 + 85
                                        : m + static_cast<double>(n + 1) * 45 + 85;
  panel_ = ui::View::create(ui::RectMake(0, 0, 280, panelHeight));
  panel_->setCenter(ui::Point{width / 2, frame.size.height / 2});
  panel_->setBackgroundColor(ui::Color::white(1));
  panel_->layer().setCornerRadius(5);
  panel_->setClipsToBounds(true);

  auto header = ui::View::create(ui::RectMake(0, 0, 280, 40));
  header->addSubview(gradient(ui::RectMake(0, 0, 280, 40), ui::Color::rgb255(28, 128, 255),
                              ui::Color::rgb255(23, 100, 204), 0));
  auto title = ui::Label::create(ui::RectMake(0, 0, 280, 40));
  title->setText(tipsTitle_);
  title->setTextAlignment(ui::TextAlignment::Center);
  title->setTextColor(ui::Color::white(1));
  title->setFont(ui::Font::boldSystemFont(18));
  title->setBackgroundColor(ui::Color::clear());
  header->addSubview(title);
  panel_->addSubview(header);

  messageLabel_ = ui::Label::create(ui::RectMake(10, 60, width - 60, m));
  messageLabel_->setText(tipsMessage_);
  messageLabel_->setFont(ui::Font::systemFont(15));
  messageLabel_->setTextAlignment(ui::TextAlignment::Center);
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setBackgroundColor(ui::Color::clear());
  panel_->addSubview(messageLabel_);

  buttons_.clear();
  std::weak_ptr<SVCSSelfTipsView> weak = std::static_pointer_cast<SVCSSelfTipsView>(shared_from_this());
  // Runs to n inclusive: 0 is the cancel button, and i from 1 on takes buttonTitles_[i - 1]. The
  // same i is the tag and the index reported on a tap.
  for (std::size_t i = 0; i <= n; ++i) {
    // Columns start at x 10 and 145, each 125 wide, which leaves 10 at both panel edges. With n =
    // 3, buttons 2 and 3 form the second row at y = m + 120.
    const ui::Rect f = twoColumns ? ui::RectMake(static_cast<double>(i % 2) * 135 + 10,
                                                 static_cast<double>(i / 2) * 40 + m + 80, 125, 40)
                                  : ui::RectMake(10, m + 80 + static_cast<double>(i) * 45, 260, 40);
    auto button = ui::Button::create(f);
    const bool cancel = i == 0;
    // Under the title.
    button->insertSubview(gradient(ui::RectMake(0, 0, f.size.width, f.size.height),
                                   cancel ? ui::Color::rgb255(170, 230, 90) : ui::Color::white(0.95),
                                   cancel ? ui::Color::rgb255(110, 170, 35) : ui::Color::white(0.8), 5),
                          0);
    button->setTitle(cancel ? canButtonTitle_ : buttonTitles_[i - 1], ui::ControlStateNormal);
    button->setTitleColor(ui::Color::rgb(0, 0, 0), ui::ControlStateNormal);
    button->layer().setCornerRadius(4);
    button->setTag(static_cast<long>(i));
    // Weak, because the alert owns its buttons and would otherwise keep itself alive through their
    // handlers.
    button->addTarget(this, [weak, i](ui::Control&) {
      if (auto alert = weak.lock()) alert->pressButton(static_cast<long>(i));
    }, ui::ControlEventTouchUpInside);
    panel_->addSubview(button);
    buttons_.push_back(button);
  }
  setUserInteractionEnabled(true);
  // This colour remains only when the alert goes over the key window; the two delegate cases in
  // show() replace it.
  setBackgroundColor(ui::Color::white(0.667, 0.8));
  addSubview(panel_);
}

void SVCSSelfTipsView::show() {
  build();
  auto self = shared_from_this();
  auto delegate = delegate_.lock();
  // A delegate that is gone, or is neither a screen nor a view, gives null in both casts and falls
  // through to the key window. Without a key window either, the alert is not attached to anything.
  if (auto screen = std::dynamic_pointer_cast<ui::ViewController>(delegate)) {
    screen->view()->addSubview(std::static_pointer_cast<ui::View>(self));
    screen->view()->bringSubviewToFront(std::static_pointer_cast<ui::View>(self));
    setBackgroundColor(ui::Color::rgb(0.16, 0.17, 0.21, 0.5));
  } else if (auto view = std::dynamic_pointer_cast<ui::View>(delegate)) {
    view->addSubview(std::static_pointer_cast<ui::View>(self));
    view->bringSubviewToFront(std::static_pointer_cast<ui::View>(self));
    setBackgroundColor(ui::Color::white(0.5));
  } else if (auto window = ui::Window::keyWindow()) {
    window->addSubview(std::static_pointer_cast<ui::View>(self));
  }
}

void SVCSSelfTipsView::pressButton(long index) {
  // The delegate may drop its pointer to the alert during the callback, and the removal then
  // releases the parent's. This copy keeps the object alive until the method ends.
  auto keep = shared_from_this();
  if (auto delegate = delegate_.lock()) delegate->tipsViewClickedButtonAtIndex(*this, index);
  removeFromSuperview();
}

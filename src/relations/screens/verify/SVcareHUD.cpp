/*
 * Builds a dimmed overlay with a centred question panel and two buttons. The work is split in two:
 * create() first makes the view, then build() adds the subviews, because build() calls
 * shared_from_this(), which needs an owning shared_ptr. Both answers do the same thing, removing
 * the overlay, and the delegate is not called here.
 */
#include "relations/screens/verify/SVcareHUD.h"

#include "platform/ui/views/Screen.h"

std::shared_ptr<SVcareHUD> SVcareHUD::create(const ui::Rect& frame, const std::shared_ptr<ModelObject>& userModel) {
  auto hud = ui::View::make<SVcareHUD>(frame);
  hud->build(userModel);
  return hud;
}

std::string SVcareHUD::nameOf(const std::shared_ptr<ModelObject>& userModel) {
  if (!userModel) return {};
  const rt::Json dict = userModel->toDictionary();
  for (const char* key : {"userName", "userId"}) {
    auto found = dict.find(key);
    // A missing or null key falls through to the next one, but an empty "userName" is returned as
    // it is. A value that is not a string is given as JSON text, so 42 becomes "42".
    if (found == dict.end() || found->is_null()) continue;
    return found->is_string() ? found->get<std::string>() : found->dump();
  }
  return {};
}

void SVcareHUD::build(const std::shared_ptr<ModelObject>& userModel) {
  auto dim = ui::View::make<ui::View>(frame());
  dim->setBackgroundColor(ui::Color::black());
  dim->setAlpha(0.4);
  addSubview(dim);
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double width = screen.size.width - 50;
  // On a 320 by 568 screen the width is 270, giving x 25, y 214 and two buttons of 135. The
  // label's 100 and the buttons' 40 fill the height of 140.
  panel_ = ui::View::make<ui::View>(
      {screen.size.width / 2 - width / 2, screen.size.height / 2 - 70, width, 140});
  panel_->setBackgroundColor(ui::Color::white(1));
  dim->addSubview(panel_);
  std::string question = kQuestion;
  // kQuestion must contain "%@": without it find() gives npos and replace() throws.
  question.replace(question.find("%@"), 2, nameOf(userModel));
  questionLabel_ = ui::View::make<ui::Label>({0, 0, width, 100});
  questionLabel_->setText(question);
  questionLabel_->setFont(ui::Font::systemFont(13));
  questionLabel_->setLineBreakMode(ui::LineBreakMode::Clip);
  panel_->addSubview(questionLabel_);
  // The overlay owns the buttons, so a strong capture in their actions would form a cycle and keep
  // it alive.
  std::weak_ptr<SVcareHUD> weak = std::static_pointer_cast<SVcareHUD>(shared_from_this());
  auto button = [&](const std::string& title, double x, void (SVcareHUD::*action)()) {
    auto made = ui::Button::buttonWithType(ui::ButtonType::System);
    made->setFrame({x, 100, width / 2, 40});
    made->setTitle(title, ui::ControlStateNormal);
    made->addTarget(
        this,
        [weak, action](ui::Control&) {
          // The locked pointer also keeps the overlay alive while the action removes it from its
          // parent.
          if (auto hud = weak.lock()) (hud.get()->*action)();
        },
        ui::ControlEventTouchUpInside);
    panel_->addSubview(made);
    return made;
  };
  noButton_ = button("否", 0, &SVcareHUD::doNo);
  yesButton_ = button("是", width / 2, &SVcareHUD::doYes);
}

void SVcareHUD::doNo() { removeFromSuperview(); }

void SVcareHUD::doYes() { removeFromSuperview(); }

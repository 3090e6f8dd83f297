/*
 * Creates the box's background in init(), the fixed views in viewDidLoad(), and the rows each time
 * the menu is shown. showInView() attaches the view, then createViews() stacks the rows downwards
 * and sizes the box to fit them. A row's tag is its index in arrayText_, which onBtnTouch() passes
 * to the delegate before dismissing.
 */
#include "common/popup/SVCXTopMenu.h"

#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

void SVCXTopMenu::init() {
  SVUIViewController::init();
  btnArray_.clear();
  backGroundView_ = ui::View::make<ui::ImageView>();
  backGroundView_->setContentMode(ui::ContentMode::ScaleToFill);
  backGroundView_->setClipsToBounds(true);
}

void SVCXTopMenu::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  backGroundView_->setImage(ui::Image::named("dexiala")->resizableImage({20, 5, 5, 25}));
  contentView_ = ui::View::create();
  contentView_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(contentView_);
  // Goes in before any row, so the rows added later are drawn over it.
  contentView_->addSubview(backGroundView_);
  view()->setFrame(ui::Screen::mainScreen().bounds());
  view()->setBackgroundColor(ui::Color::clear());
  view()->setUserInteractionEnabled(true);
  auto self = std::weak_ptr<SVCXTopMenu>(std::static_pointer_cast<SVCXTopMenu>(shared_from_this()));
  view()->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      nullptr, [self](ui::GestureRecognizer&) {
        if (auto menu = self.lock()) menu->dismiss();
      }));
}

// Removes just the rows and separators, which is why they are tracked in their own lists: the
// background shares contentView_ and must stay.
void SVCXTopMenu::clearRows() {
  for (const auto& button : btnArray_) button->removeFromSuperview();
  for (const auto& separator : separators_) separator->removeFromSuperview();
  btnArray_.clear();
  separators_.clear();
}

void SVCXTopMenu::setArrayText(const rt::Json& items) {
  clearRows();
  // Anything but an array counts as an empty list. New rows appear at the next showInView().
  arrayText_ = items.is_array() ? items : rt::Json::array();
}

void SVCXTopMenu::showInView(const std::shared_ptr<ui::View>& host, ui::Point point) {
  if (!host) return;
  // contentView_ is made in viewDidLoad(), so the view has to be loaded before createViews() adds
  // rows to it.
  host->addSubview(view());
  ui::Rect f = view()->frame();
  f.origin.y = point.y;
  view()->setFrame(f);
  isShow_ = true;
  createViews();
}

void SVCXTopMenu::createViews() {
  // Showing again builds the rows afresh.
  clearRows();
  const bool icons = type_ == kIconMenu;
  const double w = icons ? 138 : 100;
  const std::size_t n = arrayText_.size();
  double y = 9;
  auto self = std::weak_ptr<SVCXTopMenu>(std::static_pointer_cast<SVCXTopMenu>(shared_from_this()));
  for (std::size_t i = 0; i < n; ++i) {
    const rt::Json& item = arrayText_[i];
    // A single row keeps the plain height of 40. Three icon rows start at y 9, 49 and 89 with
    // heights 40, 40 and 45, ending at 134; the 5 added below makes the box 139 high.
    const bool lastOfSeveral = n >= 2 && i == n - 1;
    const double h = lastOfSeveral ? (icons ? 45 : 33) : 40;
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({{0, y}, {w, h}});
    // An item that is not an object still gets a row, with an empty title, so tags keep matching
    // the list's indexes.
    button->setTitle(item.is_object() ? item.value("title", "") : "", ui::ControlStateNormal);
    button->setTitleColor(ui::Color::rgb255(76, 76, 76), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(15));
    button->setTag(static_cast<long>(i));
    if (icons) {
      const std::string iconName = item.is_object() ? item.value("icon", "") : "";
      button->setImage(ui::Image::named(iconName), ui::ControlStateNormal);
      // The insets leave the icon 23 by 23 points at either row height: for h = 40, 40 - 10 - 7
      // across the height and 138 - 14 - 101 across the width.
      button->setImageEdgeInsets({10, 14, h - 33, w - 37});
      button->setTitleEdgeInsets({14, 25, h - 29, 5});
      button->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
      button->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
    }
    button->addTarget(this, [self](ui::Control& sender) {
      if (auto menu = self.lock()) menu->onBtnTouch(static_cast<ui::Button&>(sender));
    }, ui::ControlEventTouchUpInside);
    contentView_->addSubview(button);
    btnArray_.push_back(button);
    y += h;
    if (i + 1 < n) {
      auto separator = ui::ImageView::create(ui::Image::named("SVURPullSeparateLine"));
      // Lies inside the last point of the row above, so the next row's button, added later, does
      // not cover it.
      separator->setFrame({{14, y - 1}, {w - 24, 0.5}});
      contentView_->addSubview(separator);
      separators_.push_back(separator);
    }
  }
  y += 5;
  const double screenWidth = ui::Screen::mainScreen().bounds().size.width;
  // Leaves 8 points at the right: on a screen 320 wide the icon box starts at 320 - 138 - 8 = 174.
  contentView_->setFrame({{screenWidth - w - 8, 0}, {w, y}});
  backGroundView_->setFrame({{0, 0}, {w, y}});
  view()->setAlpha(0);
  ui::View::animateWithDuration(0.2, [menuView = view()] { menuView->setAlpha(1); });
}

void SVCXTopMenu::onBtnTouch(ui::Button& button) {
  // The delegate may release the menu during its call, and dismiss() still needs it.
  auto guard = shared_from_this();
  if (auto owner = delegate()) owner->onBtnTouch(static_cast<int>(button.tag()));
  dismiss();
}

void SVCXTopMenu::dismiss() {
  // Cleared at once, so isShow() is already false while the fade runs.
  isShow_ = false;
  auto menuView = view();
  // The blocks capture the view and not the menu, so the fade can finish after the menu itself is
  // gone.
  ui::View::animateWithDuration(0.2, [menuView] { menuView->setAlpha(0); },
                                [weak = std::weak_ptr<ui::View>(menuView)](bool) {
                                  if (auto faded = weak.lock()) faded->removeFromSuperview();
                                });
}

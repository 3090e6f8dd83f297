/*
 * Builds a popup list whose row buttons carry their index as tag. create() makes the view and
 * hands it to initWithArray(), which lays out the box and wires each row to slectWhich(); that
 * reports the tag with type_ to the delegate and takes the view down.
 */
#include "common/popup/SVSelectOneView.h"

#include "platform/ui/views/Screen.h"

std::shared_ptr<SVSelectOneView> SVSelectOneView::create(const std::vector<std::string>& texts, int type) {
  auto view = std::make_shared<SVSelectOneView>();
  view->initWithArray(texts, type);
  return view;
}

void SVSelectOneView::initWithArray(const std::vector<std::string>& texts, int type) {
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  ui::View::initWithFrame({{0, 64}, {screen.width, screen.height - 64}});
  type_ = type;
  setBackgroundColor(ui::Color::black().withAlpha(0.4));

  const double n = static_cast<double>(texts.size());
  // Ten points stay free above and below the rows: three texts give a height of 140, with rows at
  // 10, 50 and 90, the last ending at 130.
  box_ = ui::View::make<ui::ImageView>({{0, 0}, {150, n * 40 + 20}});
  box_->setUserInteractionEnabled(true);
  box_->setImage(ui::Image::named("addFriend_bg.png")->resizableImage({10, 10, 10, 10}));
  box_->setCenter({160, 200});
  addSubview(box_);

  if (type == kTypeStaysOpen) {
    setFrame({{0, 64}, screen});
    box_->setCenter({frame().size.width / 2, frame().size.height / 2});
  }

  // Weak, because the view owns the rows and they keep this block; a strong pointer would form a
  // cycle. shared_from_this() also requires that a shared_ptr already owns the view.
  auto self = std::weak_ptr<SVSelectOneView>(std::static_pointer_cast<SVSelectOneView>(shared_from_this()));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    auto row = ui::Button::create({{0, 10 + 40.0 * static_cast<double>(i)}, {150, 40}});
    row->setBackgroundColor(ui::Color::clear());
    row->setTag(static_cast<long>(i));
    row->setTitle(texts[i], ui::ControlStateNormal);
    row->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
    row->setTitleColor(ui::Color::rgb255(252, 43, 9), ui::ControlStateHighlighted);
    row->addTarget(this, [self](ui::Control& sender) {
      if (auto chooser = self.lock()) chooser->slectWhich(static_cast<ui::Button&>(sender));
    }, ui::ControlEventTouchUpInside);
    box_->addSubview(row);
    rows_.push_back(row);
  }
}

void SVSelectOneView::slectWhich(ui::Button& row) {
  // Keeps the view alive to the end of the method, even if the delegate or the removal drops the
  // last other reference.
  auto guard = shared_from_this();
  if (auto owner = delegate()) owner->getSelectIndex(static_cast<int>(row.tag()), type_);
  removeFromSuperview();
}

void SVSelectOneView::touchesEnded(const ui::TouchSet& /*touches*/, const std::shared_ptr<ui::Event>& /*event*/) {
  if (type_ != kTypeStaysOpen) removeFromSuperview();
}

/*
 * Builds two half-width buttons once and afterwards only switches their state by the post.
 * initWithFrame has to run before setModel, which uses both buttons unchecked. Taps from either
 * button go through one kind of handler that passes the tag to the delegate.
 */
#include "friendzone/screens/cell/SVFZFuncView.h"

#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/Label.h"

void SVFZFuncView::initWithFrame(const ui::Rect& frame) {
  ui::ImageView::initWithFrame(frame);
  setImage(ui::Image::named("SVFZMenu_bg"));
  layer().setCornerRadius(3);
  // Cuts the buttons' square highlight pictures to the rounded corners.
  setClipsToBounds(true);
  setUserInteractionEnabled(true);
  praiseButton_ = makeButton(kPraiseTag, kPraiseTitle, 5, "svfz_menu_left");
  commentButton_ = makeButton(kCommentTag, kCommentTitle, 3, "svfz_menu_right");
  commentButton_->setImage(ui::Image::named("SVFZliuyan_normal"), ui::ControlStateNormal);
}

std::shared_ptr<ui::Button> SVFZFuncView::makeButton(int tag, const char* title, double titleInset,
                                                     const char* highlighted) {
  const double half = bounds().width() / 2;
  // The tag doubles as the column: in a popup 160 wide, tag 0 starts at 0 and tag 1 at 80.
  auto button = ui::View::make<ui::Button>(ui::RectMake(tag * half, 0, half, bounds().height()));
  button->setTag(tag);
  button->setTitle(title, ui::ControlStateNormal);
  button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  button->setTitleColor(ui::Color::gray(), ui::ControlStateDisabled);
  button->titleLabel()->setFont(ui::Font::systemFont(13));
  button->setTitleEdgeInsets({0, titleInset, 0, 0});
  button->setBackgroundImage(ui::Image::named(highlighted), ui::ControlStateHighlighted);
  // Weak, because the view owns the button that keeps this handler.
  std::weak_ptr<SVFZFuncView> weak = sharedAs<SVFZFuncView>();
  button->addTarget(this, [weak, tag](ui::Control&) {
    auto self = weak.lock();
    if (!self) return;
    if (auto delegate = self->delegate_.lock()) delegate->didTapBtn(tag);
  }, ui::ControlEventTouchUpInside);
  addSubview(button);
  return button;
}

void SVFZFuncView::setModel(const std::shared_ptr<SVFZContentModel>& model) {
  model_ = model;
  // The presence of a praiseID decides, not its value. A null post shows the unpraised picture and
  // disables both buttons.
  const bool praised = model && model->praiseID.has_value();
  praiseButton_->setImage(ui::Image::named(praised ? "SVFZ_zaned" : "SVFZzan_normal"), ui::ControlStateNormal);
  const bool sent = model && model->State == SVFZContentModel::kStateSent;
  praiseButton_->setEnabled(sent);
  commentButton_->setEnabled(sent);
}

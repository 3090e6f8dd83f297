/*
 * Rebuilds the attachment block from nothing whenever a model is set: setModel stores the model,
 * clears the subviews and picks a builder by type. The builders read model_ instead of taking an
 * argument, add their one subview and set the block's height. getHeightForModel answers for the
 * same types without building a view, so a new type has to be added to both switches.
 */
#include "friendzone/screens/attach/SVFZResourceView.h"

#include "common/helpers/SVFDUtil.h"
#include "common/photo/SVFZIconLoader.h"
#include "common/voice/SVFDPlayAudioView.h"
#include "friendzone/screens/attach/SVFDButton.h"
#include "friendzone/screens/attach/SVFZAddView.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

double SVFZResourceView::getHeightForModel(const std::shared_ptr<SVFZResModel>& model, double /*width*/) {
  if (!model) return 0;
  switch (model->type) {
    case SVFZResModel::kLink:
      return kLinkHeight;
    case SVFZResModel::kVoice:
      return kVoiceHeight;
    case SVFZResModel::kPictures:
      return SVFZAddView::heightForModel(model->urlList);
    default:
      return 0;
  }
}

// Changes the height alone; origin and width stay as the owner set them.
void SVFZResourceView::setHeight(double height) {
  auto f = frame();
  f.size.height = height;
  setFrame(f);
}

void SVFZResourceView::setModel(const std::shared_ptr<SVFZResModel>& model) {
  model_ = model;
  // Undoes the hiding left by an earlier model without items, as the same block can be given one
  // model after another.
  setHidden(false);
  while (!subviews().empty()) subviews().back()->removeFromSuperview();
  if (!model || !model->urlList || model->urlList->count() == 0) {
    setHeight(0);
    setHidden(true);
    return;
  }
  switch (model->type) {
    case SVFZResModel::kLink:
      showLink();
      break;
    case SVFZResModel::kVoice:
      showVoice();
      break;
    case SVFZResModel::kPictures:
      showPictures();
      break;
    default:
      setHeight(0);
      setHidden(true);
  }
}

void SVFZResourceView::showLink() {
  const double width = frame().size.width;
  if (width < 10) return;
  auto button = ui::View::make<SVFDButton>({0, 0, width - 10, kLinkHeight});
  button->setBackgroundImage(SVFDUtil::getImageByColor(SVFDUtil::getColor(240, 241, 243, 1)), ui::ControlStateNormal);
  button->setBackgroundImage(SVFDUtil::getImageByColor(SVFDUtil::getColor(200, 201, 203, 1)),
                             ui::ControlStateHighlighted);
  auto icon = ui::View::make<ui::ImageView>({5, 5, 40, 40});
  // Goes in before any load, so it stays visible when the first item has no thumbnail address.
  icon->setImage(ui::Image::named(kLinkPlaceholder));
  button->addSubview(icon);
  auto first = model_->urlList->objectAtIndexAs<SVFZResourceModel>(0);
  if (first) {
    if (auto thumbnail = first->thumbnail(); thumbnail && !thumbnail->empty())
      SVFZIconLoader::getInstance()->loadIconUrl(*thumbnail, icon);
  }
  // In a block 260 wide the button is 250 wide and the label 195, so the label runs from 55 to the
  // button's right edge.
  auto label = ui::View::make<ui::Label>({55, 5, width - 55 - 10, 40});
  label->setNumberOfLines(2);
  label->setFont(ui::Font::systemFont(15));
  label->setBackgroundColor(ui::Color::clear());
  label->setUserInteractionEnabled(false);
  label->setText(model_->titile.value_or(""));
  button->addSubview(label);
  // The handler is kept by a button this view owns; a strong pointer here would be a cycle that
  // keeps both alive. It reads model_ at the time of the tap, hence the repeated checks.
  std::weak_ptr<SVFZResourceView> weak = std::static_pointer_cast<SVFZResourceView>(shared_from_this());
  button->addTarget(this, [weak](ui::Control&) {
    auto self = weak.lock();
    if (!self || !self->model_ || !self->model_->urlList || self->model_->urlList->count() == 0) return;
    if (auto delegate = self->delegate_.lock()) delegate->onResourceItemTouch(self->model_);
  }, ui::ControlEventTouchUpInside);
  addSubview(button);
  setHeight(kLinkHeight);
}

void SVFZResourceView::showVoice() {
  auto player = SVFDPlayAudioView::dequeueReusablePlayAudioViewWithIdentifier(model_.get(), SVFDPlayAudioView::kPostType);
  if (model_->playTime && *model_->playTime != 0) player->setDuration(static_cast<int>(*model_->playTime));
  auto first = model_->urlList->objectAtIndexAs<SVFZResourceModel>(0);
  if (first && first->url) player->setUrl(*first->url);
  // A reused player can still have the position of its last use. Only the origin is reset, as its
  // own height becomes the block's.
  auto f = player->frame();
  f.origin = {0, 0};
  player->setFrame(f);
  addSubview(player);
  setHeight(f.size.height);
}

void SVFZResourceView::showPictures() {
  // Starts with an empty frame, so the height is read only after doSVAddShowView has laid the
  // pictures out.
  auto grid = ui::View::make<SVFZAddView>(ui::Rect{});
  grid->doSVAddShowView(model_->urlList);
  addSubview(grid);
  setHeight(grid->frame().size.height);
}

/*
 * Lays out a static page from top to bottom under the title bar, whose height is the origin for
 * everything below it. The role is read from the shared session while the view loads, so a later
 * change of role does not alter the picture. Closing goes through the helper that the guidance
 * screen also uses.
 */
#include "english/screens/guide/SVKEAboutVC.h"

#include "common/base/ControlActions.h"
#include "english/screens/guide/SVKEGuidanceVC.h"
#include "english/screens/shell/EnglishTitleBar.h"
#include "english/session/SVKECSXYY.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/Screen.h"

void SVKEAboutVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVKEAboutVC>();
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  const double width = bounds.size.width;
  view()->setFrame(ui::RectMake(0, 0, width, bounds.size.height));
  view()->setBackgroundColor(ui::Color::white(0.925));
  titleView_ = EnglishTitleBar::create("关于我们", EnglishTitleBar::Left::Back, width);
  onTouchUpInside(titleView_->leftButton(), self, &SVKEAboutVC::goBack);
  view()->addSubview(titleView_);
  const double top = titleView_->frame().size.height;

  imageView_ = ui::ImageView::create(ui::Image::named("KEmenu-cover"));
  // Centred by halving what the picture leaves free: on a 320-point width, x is 110.
  imageView_->setFrame(ui::RectMake((width - 100) / 2, top + 30, 100, 100));
  imageView_->layer().setCornerRadius(10);
  // The corner radius alone does not cut the picture; clipping makes the rounded corners visible.
  imageView_->setClipsToBounds(true);
  // Only the image is swapped; the frame set above stays, so the layout is the same for every
  // role.
  if (SVKECSXYY::shareSingleton()->role == 2) imageView_->setImage(ui::Image::named("KEiPhone_about"));
  view()->addSubview(imageView_);

  versionLabel_ = ui::Label::create(ui::RectMake(0, top + 140, width, 20));
  versionLabel_->setText(kVersionText);
  versionLabel_->setFont(ui::Font::systemFont(14));
  versionLabel_->setTextAlignment(ui::TextAlignment::Center);
  versionLabel_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(versionLabel_);

  textView_ = ui::TextView::create(ui::RectMake(20, top + 180, width - 40, 160));
  textView_->setEditable(false);
  textView_->setFont(ui::Font::systemFont(14));
  textView_->setText("莱帕英语陪伴同学们完成老师布置的同步跟读和听说模考作业，"
                     "朗读由语音评测即时打分，老师随时查看每位同学的完成情况。");
  view()->addSubview(textView_);
}

void SVKEAboutVC::goBack() { englishGoBack(*this, previewVC); }

#include "friendzone/screens/pager/SVFZTalkContentBottomBar.h"

#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {

// Between a count and the icon it stands beside.
constexpr double kCountGap = 1;
// Between the praise count and its thumb.
constexpr double kHeartGap = 3.5;

}  // namespace

void SVFZTalkContentBottomBar::initWithFrame(const ui::Rect& frame) {
  SVToolbar::initWithFrame(frame);
  imageView()->setImage(ui::Image::named("SVFZMenu_bg"));

  praiseBtn_ = makeButton({10, 7, 60, 30}, kPraiseTag, "赞");
  praiseBtn_->setTitleEdgeInsets({0, 5, 0, 0});
  commentBtn_ = makeButton({78, 7, 60, 30}, kCommentTag, "评论");
  commentBtn_->setTitleEdgeInsets({0, 5, 0, 0});
  commentBtn_->setImage(ui::Image::named("SVFZliuyan_normal"), ui::ControlStateNormal);
  praiseCommentBtn_ = makeButton({244, 7, 75, 30}, kCountsTag, "0");
  praiseCommentBtn_->setImage(ui::Image::named(kPraiseImage), ui::ControlStateNormal);

  // Each count stands beside its icon: the praise count ends just left of
  // the comment icon and a longer one grows leftwards, its thumb before it;
  // the comment count starts just right of the comment icon. A one-digit
  // count sits where the bar has always shown it.
  commentIcon_ = ui::ImageView::create(ui::Image::named("SVFZliuyan_normal"));
  commentIcon_->setFrame({41, 8, 16, 14});
  praiseCommentBtn_->addSubview(commentIcon_);
  const double width = praiseCommentBtn_->bounds().width();
  const double countsEnd = commentIcon_->frame().minX() - kCountGap;
  praiseCommentBtn_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Right);
  praiseCommentBtn_->setContentEdgeInsets({0, 0, 0, width - countsEnd});
  praiseCommentBtn_->setImageEdgeInsets({0, 0, 0, kHeartGap});
  const double countStart = commentIcon_->frame().maxX() + kCountGap;
  labelCommentCount_ = ui::Label::create({countStart, 9, width - countStart, 12});
  labelCommentCount_->setAdjustsFontSizeToFitWidth(true);
  labelCommentCount_->setTextColor(ui::Color::whiteColor());
  labelCommentCount_->setFont(ui::Font::systemFont(12));
  labelCommentCount_->setBackgroundColor(ui::Color::clear());
  labelCommentCount_->setText("0");
  praiseCommentBtn_->addSubview(labelCommentCount_);
  setTalkModel(nullptr);
}

std::shared_ptr<ui::Button> SVFZTalkContentBottomBar::makeButton(const ui::Rect& frame, int tag,
                                                                 const std::string& title) {
  auto button = ui::Button::create(frame);
  button->setTag(tag);
  if (auto back = ui::Image::named("SVFZbnt_normal")) {
    button->setBackgroundImage(back->resizableImage({5, 5, 5, 5}), ui::ControlStateNormal);
  }
  button->titleLabel()->setFont(ui::Font::systemFont(12));
  button->setTitle(title, ui::ControlStateNormal);
  wireButton(button);
  addSubview(button);
  return button;
}

void SVFZTalkContentBottomBar::setTalkModel(const std::shared_ptr<SVFZContentModel>& post) {
  talkModel_ = post;
  praiseImageName_ = post && post->praiseID ? kPraisedImage : kPraiseImage;
  praiseBtn_->setImage(ui::Image::named(praiseImageName_), ui::ControlStateNormal);
  praiseCommentBtn_->setTitle(std::to_string(post ? post->praiseCount.value_or(0) : 0), ui::ControlStateNormal);
  labelCommentCount_->setText(std::to_string(post ? post->commentCount.value_or(0) : 0));
}

/*
 * Measures and lays out a post's pictures and voice player. getHeightForModel works from the post
 * alone, while setModel rebuilds the subviews from nothing at each call; each has its own spacing,
 * so a changed gap concerns both.
 */
#include "friendzone/screens/classcircle/SVCZResourceView.h"

#include "common/voice/SVFDPlayAudioView.h"
#include "friendzone/screens/classcircle/SVCZAddView.h"

// Pictures 100 high with a voice note give 100 + 5 + 49 = 154; a post with neither gives 0.
double SVCZResourceView::getHeightForModel(const SVCZTalkModel& post, double /*width*/) {
  double height = 0;
  if (!post.pictureURLs().empty()) height += SVCZAddView::heightForModel(post) + 5;
  if (!post.audioURL().empty()) height += kVoiceHeight;
  return height;
}

void SVCZResourceView::setModel(const std::shared_ptr<SVCZTalkModel>& post) {
  // The old subviews go first, as a reused cell may still hold another post's; a null post leaves
  // the view hidden and 0 high.
  model_ = post;
  while (!subviews().empty()) subviews().back()->removeFromSuperview();
  addView_.reset();
  audioView_.reset();
  setHidden(true);
  const double width = frame().size.width;
  setFrame({frame().origin.x, frame().origin.y, width, 0});
  if (!post) return;
  auto container = ui::View::create(ui::RectMake(10, 5, width, 0));
  constexpr double kStart = 5;
  double offset = kStart;
  if (!post->pictureURLs().empty()) {
    addView_ = ui::View::make<SVCZAddView>(ui::RectMake(0, 5, width, 0));
    addView_->doSVAddShowView(post);
    addView_->setFrame({0, 5, width, addView_->frame().size.height});
    container->addSubview(addView_);
    offset = addView_->frame().size.height + 10;
  }
  if (!post->audioURL().empty()) {
    audioView_ = SVFDPlayAudioView::dequeueReusablePlayAudioViewWithIdentifier(post.get(), SVFDPlayAudioView::kPostType);
    audioView_->setUrl(post->audioURL());
    audioView_->setFrame({0, offset, audioView_->frame().size.width, kVoiceHeight});
    container->addSubview(audioView_);
    offset += kVoiceHeight;
  }
  // offset still at kStart means nothing was added, so the view stays hidden.
  if (offset != kStart) {
    container->setFrame({10, 5, width, offset});
    addSubview(container);
    setFrame({frame().origin.x, frame().origin.y, width, offset});
    setHidden(false);
  }
}

/*
 * Shows who praised a post as a row of tappable avatars. setModel throws away the former icons and
 * makes one for each id in praiseIDs, tagging it with its position; the tap hands that position to
 * ontap, which looks the praise up again and pushes the user's page. Positions are worked out from
 * the cell's bounds, so the cell needs its final size before setModel is called.
 */
#include "friendzone/screens/rows/SVFZCommentPariseCell.h"

#include "common/helpers/SVFDUtil.h"
#include "common/navigation/UserPostsInputs.h"
#include "common/photo/SVFZIconLoader.h"
#include "friendzone/screens/rows/FriendZoneNavigation.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

void SVFZCommentPariseCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  pariseView_ = ui::ImageView::create(ui::Image::named("SVFZpingx"));
  pariseView_->setFrame({18, 0, 16, 14});
  contentView()->addSubview(pariseView_);
  line_ = ui::ImageView::create(SVFDUtil::getImageByColor2px(ui::Color::rgb255(229, 229, 229)));
  line_->setAutoresizingMask(ui::ViewAutoresizingFlexibleTopMargin);
  contentView()->addSubview(line_);
}

void SVFZCommentPariseCell::setModel(const std::shared_ptr<SVFZContentModel>& post) {
  // A reused cell still holds the last post's icons, and these must leave the view before the
  // array forgets them.
  for (const auto& icon : arrayIcon_) icon->removeFromSuperview();
  arrayIcon_.clear();
  model_ = post;
  const double height = bounds().height();
  const double width = bounds().width();
  // The tap handlers live in icons the cell owns, so they hold the cell weakly to avoid a cycle.
  std::weak_ptr<SVFZCommentPariseCell> weak = sharedAs<SVFZCommentPariseCell>();
  if (post) {
    for (std::size_t i = 0; i < post->praiseIDs.size(); ++i) {
      // The mark ends at 18 + 16 = 34, so avatars start at x 44, 89, 134 and so on. In a row 48
      // high their y is (48 - 35) / 2 = 6.5.
      const double x = pariseView_->frame().maxX() + kAvatarGap + kAvatarStep * static_cast<double>(i);
      auto icon = ui::ImageView::create(ui::Image::named("svfz_icon_header"));
      icon->setFrame({x, (height - kAvatarSide) / 2, kAvatarSide, kAvatarSide});
      icon->setClipsToBounds(true);
      icon->setBackgroundColor(ui::Color::clear());
      icon->setUserInteractionEnabled(true);
      icon->setTag(static_cast<int>(i));
      const std::string& id = post->praiseIDs[i];
      // A praise whose model is unknown or has no avatar keeps the placeholder, so positions still
      // match praiseIDs.
      if (auto praise = post->dicModels.find(id); praise && praise->avatar && !praise->avatar->empty()) {
        SVFZIconLoader::getInstance()->loadIconUrl(*praise->avatar, icon);
      }
      const int tag = static_cast<int>(i);
      icon->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
          this, [weak, tag](ui::GestureRecognizer&) {
            if (auto cell = weak.lock()) cell->ontap(tag);
          }));
      contentView()->addSubview(icon);
      arrayIcon_.push_back(icon);
    }
  }
  line_->setFrame({10, height - 1, width - 20, 1});
  ui::Rect mark = pariseView_->frame();
  // Centres the mark: in a row of 48 its y becomes 17. Its x is unchanged, so the avatar positions
  // above still hold.
  mark.origin.y = (height - mark.height()) / 2;
  pariseView_->setFrame(mark);
}

// The index is checked against the list as it is at the time of the tap, since the post is shared
// and may have changed after the icons were made.
void SVFZCommentPariseCell::ontap(int index) {
  if (!model_ || index < 0 || static_cast<std::size_t>(index) >= model_->praiseIDs.size()) return;
  const std::string& id = model_->praiseIDs[static_cast<std::size_t>(index)];
  auto praise = model_->dicModels.find(id);
  if (!praise) return;
  auto navigation = friendZoneNavigationOf(*this);
  auto page = ui::makeScreen(UserPostsInputs::kScreen,
                             [&](UserPostsInputs& in) { in.userID = praise->userID.value_or(0); });
  if (page && navigation) navigation->pushViewController(page, true);
}

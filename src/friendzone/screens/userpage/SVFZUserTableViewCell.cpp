/*
 * Turns one day's group of posts into a table row and opens the post whose tile is tapped.
 * setModels stores the group, sizes the right-hand view with sizeOfModelsForView, then fills the
 * day labels and stacks the tiles. tileKind and tileStep serve both the measuring and the
 * building, so a change to a tile's layout has to be made in tileStep and setMsg together. A tap
 * goes to onTouch, which reads the stored group and the page's groups given to setAllModels.
 */
#include "friendzone/screens/userpage/SVFZUserTableViewCell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/coretext/SVFZLabel.h"
#include "common/helpers/SVFDUtil.h"
#include "friendzone/screens/attach/SVFDButton.h"
#include "friendzone/screens/attach/SVFZResourceView.h"
#include "friendzone/screens/pager/SVFZTalkContentViewController.h"
#include "friendzone/screens/rows/FriendZoneNavigation.h"
#include "friendzone/screens/userpage/SVFZThumbImageView.h"
#include "friendzone/screens/userpage/UserPostDays.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Label.h"

namespace {

// Used both to measure the text and to create its label; with two different styles the measured
// height would not fit the drawn text.
constexpr int kUserTextStyle = 2;

enum class TileKind { Text, Pictures, Link, Voice };

TileKind tileKind(const SVFZContentModel& post) {
  const auto& resource = post.resource;
  // A resource without any urlList entry counts as text, whatever its type says. The other kinds
  // therefore guarantee a non-null resource and urlList, which setMsg dereferences without
  // checking.
  if (!resource || !resource->urlList || resource->urlList->count() == 0) return TileKind::Text;
  switch (resource->type) {
    case SVFZResModel::kPictures:
      return TileKind::Pictures;
    case SVFZResModel::kLink:
      return TileKind::Link;
    case SVFZResModel::kVoice:
      return TileKind::Voice;
    default:
      return TileKind::Text;
  }
}

double tileTextHeight(const std::string& text) {
  // Measures in a box 10000 high so that long text is not cut short, then adds 6 and caps the
  // result at 45: a measured 30 gives 36, a measured 60 gives 45.
  auto parm = SVFZLabel::parmForLabel(SVFZLabelText::create(text),
                                      {0, 0, SVFZUserTableViewCell::kTextWidth, 10000}, kUserTextStyle, nullptr);
  return std::min(parm->height + 6, SVFZUserTableViewCell::kTextMaxHeight);
}

// A tile's height step; the tile itself is 4 points shorter.
double tileStep(const SVFZContentModel& post) {
  const bool hasText = !post.content.value_or("").empty();
  switch (tileKind(post)) {
    case TileKind::Pictures:
      // A step of 92 leaves a tile of 88, enough for the mosaic, which runs from y 4 to 84. The
      // text adds no height, since it stands beside the pictures.
      return SVFZUserTableViewCell::kPictureStep;
    case TileKind::Link:
      // With text, setMsg starts the resource view 18 points lower, so the step grows by the same
      // 18; the 4 is the gap under the tile.
      return SVFZResourceView::getHeightForModel(post.resource, SVFZUserTableViewCell::kResourceWidth) +
             (hasText ? 18 : 0) + 4;
    case TileKind::Voice:
      return SVFZResourceView::getHeightForModel(post.resource, SVFZUserTableViewCell::kResourceWidth) + 22;
    case TileKind::Text:
      return tileTextHeight(post.content.value_or(""));
  }
  return 0;
}

}  // namespace

void SVFZUserTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  leftView_ = ui::View::create(ui::RectMake(0, 0, kLeftWidth, 60));
  labelDay_ = ui::Label::create(ui::RectMake(10, 8, 56, 26));
  labelDay_->setFont(ui::Font::boldSystemFont(22));
  labelDay_->setBackgroundColor(ui::Color::clear());
  leftView_->addSubview(labelDay_);
  labelMonth_ = ui::Label::create(ui::RectMake(10, 34, 56, 14));
  labelMonth_->setFont(ui::Font::systemFont(12));
  labelMonth_->setTextColor(ui::Color::rgb255(115, 115, 115));
  labelMonth_->setBackgroundColor(ui::Color::clear());
  leftView_->addSubview(labelMonth_);
  contentView()->addSubview(leftView_);
  rightView_ = ui::View::create(ui::RectMake(kLeftWidth, 10, kRightWidth, 40));
  contentView()->addSubview(rightView_);
}

// Static, so a row's height can be had without a cell. A picture post and a text post at the cap
// give 92 + 45 + 8 = 145.
double SVFZUserTableViewCell::sizeOfModelsForView(const Group& models) {
  double height = 0;
  // The sum of the tiles' steps, so that the row holds every tile whole.
  for (const auto& post : models) height += tileStep(*post);
  return height + 8;
}

void SVFZUserTableViewCell::setModels(const Group& models) {
  // Walks a copy of the subviews, because each removal changes the view's own list.
  for (const auto& view : std::vector<std::shared_ptr<ui::View>>(rightView_->subviews())) view->removeFromSuperview();
  models_ = models;
  const double height = sizeOfModelsForView(models);
  // The frame has to be set before setMsg, which takes the tile width from it, and models_ before
  // both calls below, which read it.
  rightView_->setFrame(ui::RectMake(kLeftWidth, 10, kRightWidth, height));
  setInfo();
  setMsg();
}

void SVFZUserTableViewCell::setInfo() {
  if (models_.empty()) {
    labelDay_->setText("");
    labelMonth_->setText("");
    return;
  }
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       rt::Clock::shared().wallNow().time_since_epoch())
                       .count();
  // The first post's time stands for the whole group, so a group has to hold posts of one day.
  const auto labels = UserPostDays::labels(models_.front()->time.value_or(0), now);
  labelDay_->setText(labels.day);
  labelMonth_->setText(labels.month);
}

void SVFZUserTableViewCell::setMsg() {
  // The cell holds its tiles and a tile holds its handler, so a strong pointer in the handler
  // would form a cycle and keep the cell alive.
  std::weak_ptr<SVFZUserTableViewCell> weak = sharedAs<SVFZUserTableViewCell>();
  const double rightWidth = rightView_->bounds().width();
  double y = 0;
  for (std::size_t i = 0; i < models_.size(); ++i) {
    const auto& post = models_[i];
    const std::string text = post->content.value_or("");
    const bool hasText = !text.empty();
    auto tile = ui::View::make<SVFDButton>(ui::Rect{});
    tile->setTag(static_cast<long>(i));
    tile->setBackgroundColor(SVFDUtil::getColor(240, 241, 242, 1));
    tile->setBackgroundImage(ui::Image::imageWithColor(ui::Color::rgb255(204, 210, 223), {1, 1}),
                             ui::ControlStateHighlighted);
    tile->setClipsToBounds(true);
    const int tag = static_cast<int>(i);
    tile->addTarget(this, [weak, tag](ui::Control&) {
      if (auto cell = weak.lock()) cell->onTouch(tag);
    }, ui::ControlEventTouchUpInside);

    auto label = SVFZLabel::create(ui::RectMake(2, 0, kTextWidth, tileTextHeight(text)), kUserTextStyle);
    label->setAutoAdjustSize(false);
    label->setUserInteractionEnabled(false);
    label->setText(text);
    tile->addSubview(label);

    const double step = tileStep(*post);
    switch (tileKind(*post)) {
      case TileKind::Pictures: {
        auto thumbs = ui::View::make<SVFZThumbImageView>(ui::RectMake(3, 4, 80, 80));
        thumbs->setBackgroundColor(ui::Color::whiteColor());
        thumbs->setUserInteractionEnabled(false);
        thumbs->setModels(post->resource->urlList);
        tile->addSubview(thumbs);
        auto count = ui::Label::create(ui::RectMake(92, 72, 100, 12));
        char shown[32];
        // Shows the total, not the number of pieces: nine pictures read 共9张 beside four
        // thumbnails.
        std::snprintf(shown, sizeof shown, "共%d张", static_cast<int>(post->resource->urlList->count()));
        count->setText(shown);
        count->setFont(ui::Font::systemFont(12));
        count->setTextColor(ui::Color::rgb255(152, 152, 152));
        count->setBackgroundColor(ui::Color::clear());
        tile->addSubview(count);
        tile->setBackgroundColor(ui::Color::clear());
        label->setFrame(ui::RectMake(92, 0, 150, label->frame().height()));
        break;
      }
      case TileKind::Link:
      case TileKind::Voice: {
        const bool link = tileKind(*post) == TileKind::Link;
        auto resource = ui::View::make<SVFZResourceView>(
            link ? ui::RectMake(0, hasText ? 18 : 0, rightWidth, 0) : ui::RectMake(5, 20, rightWidth, 0));
        resource->setUserInteractionEnabled(false);
        resource->setBackgroundColor(ui::Color::clear());
        resource->setModel(post->resource);
        tile->addSubview(resource);
        if (hasText || !link) label->setFrame(ui::RectMake(2, 0, kTextWidth, 18));
        break;
      }
      case TileKind::Text:
        break;
    }
    // The last 4 points of the step stay empty as the gap: a picture tile at y 0 is 88 high and
    // the next tile starts at 92.
    tile->setFrame(ui::RectMake(0, y, rightWidth - 8, step - 4));
    rightView_->addSubview(tile);
    y += step;
  }
}

void SVFZUserTableViewCell::onTouch(int tag) {
  if (tag < 0 || static_cast<std::size_t>(tag) >= models_.size()) return;
  auto all = std::make_shared<SVFZContentModels>();
  all->init();
  // Flattened afresh on each tap, in group order, so posts added to the shared groups since the
  // cell was filled are included. Without allModels_ the list stays empty.
  if (allModels_) {
    for (const auto& group : *allModels_)
      for (const auto& post : group) all->addObject(post);
  }
  auto page = SVFZTalkContentViewController::viewControllerFor(models_[static_cast<std::size_t>(tag)], all);
  if (auto navigation = friendZoneNavigationOf(*this); page && navigation) navigation->pushViewController(page, true);
}

/*
 * Draws a discussion's avatar as a mosaic of member photos. setDiscuss reads the stored members
 * and passes them to layoutMembers, which discards the old tiles and creates one photo view for
 * each frame computed by tileFrames. The frames depend on the bounds at that moment, so a later
 * size change does not move existing tiles until members are laid out again.
 */
#include "relations/screens/classes/SVURDiscussHeadView.h"

#include <cmath>

#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "relations/manager/RelationReads.h"
#include "relations/model/RelationValues.h"

void SVURDiscussHeadView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  setBackgroundColor(ui::Color::rgb255(223, 223, 223));
  layer().setBorderColor(ui::Color::rgb255(211, 211, 211));
  layer().setBorderWidth(1);
  setFrame(frame);
}

void SVURDiscussHeadView::setFrame(const ui::Rect& frame) {
  ui::View::setFrame(frame);
  top_ = bottom_ = std::trunc(frame.size.height) * 2 / 45;
  left_ = right_ = std::trunc(frame.size.width) * 2 / 45;
}

std::vector<ui::Rect> SVURDiscussHeadView::tileFrames(ui::Size size, int count) {
  std::vector<ui::Rect> frames;
  if (count <= 0) return frames;
  const double W = size.width;
  const double H = size.height;
  // For a 44 point side, 44 * 2 / 45 is 1.96, which rounds to 2, and the added 1 gives an inset of
  // 3. The gap is 2.
  const double inset = std::round(std::trunc(W) * 2 / 45) + 1;
  const double insetV = std::round(std::trunc(H) * 2 / 45) + 1;
  const double L = inset, R = inset, T = insetV, Bm = insetV;
  const double gW = std::round(W * 2 / 45);
  const double gH = std::round(H * 2 / 45);
  // Up to four members use two columns, more use three. At 44 points a tile is (44 - 6 - 2) / 2 =
  // 18 wide, or (44 - 6 - 4) / 3 = 11.33.
  const bool small = count <= 4;
  const double w = small ? (W - L - R - gW) / 2 : (W - L - R - 2 * gW) / 3;
  const double h = small ? (H - T - Bm - gH) / 2 : (H - T - Bm - 2 * gH) / 3;
  const double sx = w + gW;
  const double sy = h + gH;
  const int n = count;
  // Members past the ninth get no frame; ten or more fall to the default case and fill the same
  // grid as nine.
  for (int i = 0; i < std::min(n, 9); ++i) {
    double x = 0;
    double y = 0;
    switch (n) {
      case 1: x = (W - w) / 2; y = (H - h) / 2; break;
      case 2: x = L + i * sx; y = (H - h) / 2; break;
      case 3:
        if (i == 0) { x = (W - w) / 2; y = T; }
        else { x = L + (i - 1) * sx; y = T + sy; }
        break;
      case 4: x = L + (i % 2) * sx; y = T + (i / 2) * sy; break;
      // Two tiles over three, with the rows centred at one and two thirds of the height. At 44
      // points the upper pair starts at x 9 and 23.
      case 5:
        if (i <= 1) { x = (W - gW) / 2 - w + i * sx; y = H / 3 - h / 2; }
        else { x = L + (i - 2) * sx; y = 2 * H / 3 - h / 2; }
        break;
      case 6: x = L + (i % 3) * sx; y = (i / 3 + 1) * H / 3 - h / 2; break;
      // One centred tile above two full rows of three.
      case 7:
        if (i == 0) { x = W / 2 - w / 2; y = T; }
        else { x = L + ((i - 1) % 3) * sx; y = T + ((i - 1) / 3 + 1) * sy; }
        break;
      case 8:
        if (i <= 1) { x = (i + 1) * W / 3 - w / 2; y = T; }
        else { x = L + ((i - 2) % 3) * sx; y = T + ((i - 2) / 3 + 1) * sy; }
        break;
      default: x = L + (i % 3) * sx; y = T + (i / 3) * sy; break;
    }
    // Origins are cut to whole points while sizes keep their fraction: the columns of a 44 point
    // grid start at 3, 16 and 29.
    frames.push_back({std::trunc(x), std::trunc(y), w, h});
  }
  return frames;
}

// The pointers in members must not be null, as each one that gets a tile is dereferenced. The loop
// runs over the frames, which never outnumber the members, so members[i] stays in range.
void SVURDiscussHeadView::layoutMembers(const std::vector<std::shared_ptr<SVDiscussionMember>>& members) {
  for (const auto& tile : headViewArray_) tile->removeFromSuperview();
  headViewArray_.clear();
  const auto frames = tileFrames(bounds().size, static_cast<int>(members.size()));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    auto tile = ui::View::make<SVFZPhotoView>(frames[i]);
    tile->setBackgroundColor(ui::Color::clear());
    tile->setClipsToBounds(true);
    tile->setUserInteractionEnabled(false);
    tile->setContentMode(ui::ContentMode::ScaleToFill);
    tile->setProgressView(nullptr);
    // Set before the load starts, so a member without an avatar address keeps this picture.
    tile->imageView()->setImage(ui::Image::named("svfz_icon_header@2x"));
    const std::string avatar = relations::textOf(members[i]->avatar);
    if (!avatar.empty()) tile->setImageURLForURL(avatar);
    addSubview(tile);
    headViewArray_.push_back(tile);
  }
}

void SVURDiscussHeadView::setDiscuss(const std::shared_ptr<SVModelDiscussInfo>& discuss) {
  discuss_ = discuss;
  std::vector<std::shared_ptr<SVDiscussionMember>> members;
  // A null discussion, or one with no stored members, still reaches layoutMembers with an empty
  // list, which removes the former tiles. Items that are not SVDiscussionMember are dropped here,
  // so they do not affect the layout chosen by count.
  if (discuss)
    if (auto stored = relations::RelationReads::discussionMembers(relations::textOf(discuss->groupId)))
      for (const auto& item : *stored)
        if (auto member = std::dynamic_pointer_cast<SVDiscussionMember>(item)) members.push_back(member);
  layoutMembers(members);
}

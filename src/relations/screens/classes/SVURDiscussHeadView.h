#pragma once

// SVURDiscussHeadView: the composite avatar of a discussion: a grey square
// tiled with the avatars of up to nine of its stored members, laid out by
// their number (one centred; two side by side; three, a top one over two;
// four in a square; five to eight in rows of two and three; nine or more in a
// 3 x 3 grid). Insets and gaps scale with the view's size (2/45 of it).
//
// Made with ui::View::make<SVURDiscussHeadView>(frame); main thread only
// (it reads the relation store when given a discussion).

#include <memory>
#include <vector>

#include "common/photo/SVFZPhotoView.h"
#include "relations/model/SVDiscussionMember.h"
#include "relations/model/SVModelDiscussInfo.h"

class SVURDiscussHeadView : public ui::View {
 public:
  std::string className() const override { return "SVURDiscussHeadView"; }
  void initWithFrame(const ui::Rect& frame) override;
  void setFrame(const ui::Rect& frame) override;

  // Keeps the discussion and tiles its stored members again.
  void setDiscuss(const std::shared_ptr<SVModelDiscussInfo>& discuss);
  const std::shared_ptr<SVModelDiscussInfo>& discuss() const { return discuss_; }
  // Tiles the given members (the store's order) in place of the current tiles.
  void layoutMembers(const std::vector<std::shared_ptr<SVDiscussionMember>>& members);
  const std::vector<std::shared_ptr<SVFZPhotoView>>& headViewArray() const { return headViewArray_; }

  // The tile frames for `count` members in a view of `size` (at most nine).
  static std::vector<ui::Rect> tileFrames(ui::Size size, int count);

 private:
  std::shared_ptr<SVModelDiscussInfo> discuss_;
  std::vector<std::shared_ptr<SVFZPhotoView>> headViewArray_;
  double top_ = 0;
  double left_ = 0;
  double bottom_ = 0;
  double right_ = 0;
};

#pragma once

// SVURCollectViewCell: one followed account in the grid (90 x 90): the avatar
// (15, 15, 61, 61) under the frame picture "SVURContactPublicCellBackground",
// the name (bold 12, centred) and the delete badge (0, 0, 24, 24), shown only
// while the tiles shake. Its tap, long press and badge post
// "kNotificationCollectCellNotifacation" with the tile as object and "event"
// 0, 1 or 2; a long press is what starts the shaking. Shaking keeps the
// endless rotation "shakeAnimation" (±0.03 rad, 0.13 s, reversing) on the
// tile's layer.
//
// Made by its collection view under "GradientCell"; the delegate is held
// weakly. Main thread only.

#include <memory>
#include <string>

#include "common/navigation/LayerAnimation.h"
#include "platform/ui/scroll/CollectionViewCell.h"
#include "relations/model/SVModelPublic.h"

class SVFZPhotoView;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class SVURCollectViewCell;

class SVURCollectViewCellDelegate {
 public:
  virtual ~SVURCollectViewCellDelegate() = default;
  virtual void didTapCell(SVURCollectViewCell& /*cell*/) {}
  virtual void didLongTapCell(SVURCollectViewCell& /*cell*/) {}
  virtual void didDeleteCell(SVURCollectViewCell& /*cell*/) {}
};

class SVURCollectViewCell : public ui::CollectionViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "GradientCell";
  static constexpr const char* kNotification = "kNotificationCollectCellNotifacation";
  static constexpr const char* kShakeKey = "shakeAnimation";
  enum Event { kTap = 0, kLongPress = 1, kDelete = 2 };

  std::string className() const override { return "SVURCollectViewCell"; }
  void initWithFrame(const ui::Rect& frame) override;

  const std::shared_ptr<SVModelPublic>& model() const { return model_; }
  void setModel(std::shared_ptr<SVModelPublic> model);
  void setDelegate(std::weak_ptr<SVURCollectViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
  void shakeStatus(bool shake);
  bool isShaking() const { return shaking_; }
  const LayerAnimations& animations() const { return animations_; }

  void tap();
  void longPress();
  void del();

  const std::shared_ptr<SVFZPhotoView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }

 private:
  void post(Event event);

  std::shared_ptr<SVModelPublic> model_;
  std::weak_ptr<SVURCollectViewCellDelegate> delegate_;
  std::shared_ptr<SVFZPhotoView> avatarView_;
  std::shared_ptr<ui::ImageView> frameView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Button> deleteButton_;
  bool shaking_ = false;
  LayerAnimations animations_;
};

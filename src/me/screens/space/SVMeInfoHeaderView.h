#pragma once

// SVMeInfoHeaderView: the personal space page's header: the banner, the
// avatar, the name, the "sex  birthday  address" line, the QR button (tag
// 333) and a row of tabs ("说说", "日志", "相册", "留言", and "班级" on the
// own page): tab i has tag 110 + i and its count label tag 10 + i, "-" until
// a count is known. Touches go to `onTouch` with the touched tag (kAvatarTag
// for the avatar). Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/views/View.h"

class SVFZPhotoView;
class SVModelMeInfo;
class SVModelRoomInfo;
namespace ui {
class Button;
class Label;
}  // namespace ui

class SVMeInfoHeaderView : public ui::View {
 public:
  static constexpr double kHeight = 206;
  static constexpr long kTabTag = 110;
  static constexpr long kCountTag = 10;
  static constexpr long kQRTag = 333;
  static constexpr long kAvatarTag = 1000;

  std::string className() const override { return "SVMeInfoHeaderView"; }
  void initWithFrame(const ui::Rect& frame, bool ownPage);
  using ui::View::initWithFrame;

  void setItems(const SVModelMeInfo& profile);
  void setRoomItems(const SVModelRoomInfo& room);
  // One more board message than shown ("-" counts as 0).
  void changeRoonCount();
  // "yyyy.MM.dd" of a birthday in milliseconds; "" when there is none.
  static std::string tobirthday(const std::string& millis);

  const std::shared_ptr<SVFZPhotoView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& contextLabel() const { return contextLabel_; }
  std::shared_ptr<ui::Label> countLabel(int tab) const;
  int tabCount() const { return tabCount_; }

  std::function<void(long tag)> onTouch;

 private:
  void touched(long tag);

  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<SVFZPhotoView> avatarView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> contextLabel_;
  int tabCount_ = 0;
};

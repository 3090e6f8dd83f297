/*
 * Supplies the neutral run: it lays out nothing, so both layout calls return pos_ as it stands,
 * and copy() rests on copyBaseInto, which derived runs can share.
 */
#include "common/coretext/SVFZCoreTextBase.h"

#include <fmt/format.h>

const SVFZCoreTextPos& SVFZCoreTextBase::draw(const ui::Rect&, bool, ui::GraphicsContext*, const ui::Rect&) {
  return pos_;
}

const SVFZCoreTextPos& SVFZCoreTextBase::sizeOfRect(const ui::Rect&) { return pos_; }

// Font, group, touch group, selection and link flags are not copied, so a derived copy() must add
// those it needs; userInfo_ is shared, not cloned.
void SVFZCoreTextBase::copyBaseInto(SVFZCoreTextBase& into) const {
  into.pos_ = pos_;
  into.startPoint_ = startPoint_;
  into.lineSpacing_ = lineSpacing_;
  into.isRespondTouch_ = isRespondTouch_;
  into.shadowColor_ = shadowColor_;
  into.hasShadow_ = hasShadow_;
  into.shadowOffset_ = shadowOffset_;
  into.userInfo_ = userInfo_;
}

std::shared_ptr<SVFZCoreTextBase> SVFZCoreTextBase::copy() const {
  auto run = std::make_shared<SVFZCoreTextBase>();
  copyBaseInto(*run);
  return run;
}

std::string SVFZCoreTextBase::description() const {
  return fmt::format("<{} group {} touch {} start ({}, {}) userInfo {}>", className(), groupType_, touchGroupId_,
                     startPoint_.x, startPoint_.y, userInfo_ ? userInfo_->className() : std::string("none"));
}

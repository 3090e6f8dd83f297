#pragma once

// RecentBadgeView: the unread badge of a recent-list row: hidden for 0, a
// plain red dot for -1, otherwise the count in white on red (at most "99+").
// Stands in for the shared badge widget while the common screens have none.
// Made with ui::View::make<RecentBadgeView>(frame); main thread only.

#include <memory>
#include <string>

#include "platform/ui/views/Label.h"

class RecentBadgeView : public ui::Label {
 public:
  static constexpr int kDot = -1;

  std::string className() const override { return "RecentBadgeView"; }
  void initWithFrame(const ui::Rect& frame) override;

  int badgeCount() const { return count_; }
  void setBadgeCount(int count);

 private:
  int count_ = 0;
};

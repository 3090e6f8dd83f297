#pragma once

// SVUIView: the base of the application's own views that listen to
// notifications. It carries a free data slot (`userDatas`) and two hooks:
// addNotification (called by initWithFrame) where a subclass registers its
// observers on rt::NotificationCenter under this view's address, and
// removeNotificatioin where it removes them. Going away, the view drops its
// data and removes every observer registered under its address, so that no
// observer outlives its view even when a subclass forgets its own removal.
//
// Made with ui::View::make<T>(frame); owned by its superview. Main thread only.

#include <any>

#include "platform/ui/views/View.h"

class SVUIView : public ui::View {
 public:
  ~SVUIView() override;
  std::string className() const override { return "SVUIView"; }
  // The superclass's, then addNotification().
  void initWithFrame(const ui::Rect& frame) override;

  // Hooks; the base registers nothing.
  virtual void addNotification() {}
  virtual void removeNotificatioin() {}

  const std::any& userDatas() const { return userDatas_; }
  void setUserDatas(std::any data) { userDatas_ = std::move(data); }

 private:
  std::any userDatas_;
};

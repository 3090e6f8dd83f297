/*
 * Passes a change of activity on to the application delegate; the templates let a delegate lack
 * the two optional calls, which are then compiled out.
 */
#include "tools/run/ClientLifecycle.h"

#include "app/shell/SVAppDelegate.h"

namespace run {

namespace {

// The delegate's optional lifecycle calls, made when it has them.
template <typename App>
void willEnterForeground(App& app) {
  if constexpr (requires { app.applicationWillEnterForeground(); })
    app.applicationWillEnterForeground();
}
template <typename App>
void willResignActive(App& app) {
  if constexpr (requires { app.applicationWillResignActive(); }) app.applicationWillResignActive();
}

}  // namespace

void ClientLifecycle::setActive(bool active) {
  // Repeated reports of the same state stop here, as does any report without a delegate.
  if (active == active_ || !app_) return;
  active_ = active;
  if (active) {
    willEnterForeground(*app_);
    app_->applicationDidBecomeActive();
  } else {
    willResignActive(*app_);
    app_->applicationDidEnterBackground();
  }
}

}  // namespace run

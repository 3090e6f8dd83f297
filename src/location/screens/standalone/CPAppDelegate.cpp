/*
 * Starts the child-location home in its own window. Automatic position sending is switched on
 * before the home controller is made, so the home finds it already set.
 */
#include "location/screens/standalone/CPAppDelegate.h"

#include "location/SVUserInfoSingenton.h"
#include "location/screens/home/SVCPMainController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"

bool CPAppDelegate::applicationDidFinishLaunching() {
  window_ = ui::Window::create(ui::Screen::mainScreen().bounds());
  window_->setBackgroundColor(ui::Color::whiteColor());
  window_->makeKeyAndVisible();
  configureAPIKey();
  userId_ = kTestUserId;
  SVUserInfoSingenton::shareUserInfo()->setAutoSendLocation(true);
  window_->setRootViewController(
      ui::NavigationController::create(ui::ViewController::make<SVCPMainController>()));
  return true;
}

// The check is the compiler's and nothing runs here: a key of another length than 32 characters
// stops the build.
void CPAppDelegate::configureAPIKey() {
  // The map stand-in takes the build's key as it is.
  static_assert(std::char_traits<char>::length(SVCPMainController::kMapApiKey) == 32);
}

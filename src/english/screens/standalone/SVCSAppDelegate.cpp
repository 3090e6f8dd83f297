/*
 * Chooses the first screen of the standalone application and wires up what surrounds it. The
 * launch reads the first saved user: a usable token fills the shared session and leads to the
 * container of the saved role, anything else leads to the login. The welcome view reports back
 * through a plain pointer to this delegate, which then removes it and installs a fresh login as
 * the root. The version check waits for the first activation and is held here afterwards.
 */
#include "english/screens/standalone/SVCSAppDelegate.h"

#include "english/login/EnglishSavedUsers.h"
#include "english/screens/login/SVKECSLoginViewController.h"
#include "english/screens/student/SVKESMainVC.h"
#include "english/screens/teacher/SVKETMainVC.h"
#include "english/session/SVKECSXYY.h"
#include "english/update/SVKEUpDateVersion.h"
#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/style/Color.h"

namespace {

// Saved fields may hold text or whole numbers, so 42 and "42" both read as "42". Other kinds of
// value, null included, read as empty text, which the callers treat as not set.
std::string savedText(const rt::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  return "";
}

}  // namespace

std::shared_ptr<ui::NavigationController> SVCSAppDelegate::rootAround(const std::shared_ptr<ui::ViewController>& screen) {
  auto navigation = ui::NavigationController::create(screen);
  navigation->setNavigationBarHidden(true);
  return navigation;
}

namespace {

// Collects the views into a list of its own, so the caller can remove them from the window while
// looping. No window gives an empty list.
std::vector<std::shared_ptr<SVKEHWellcomView>> welcomeViewsOn(const std::shared_ptr<ui::Window>& window) {
  std::vector<std::shared_ptr<SVKEHWellcomView>> views;
  if (!window) return views;
  for (const auto& view : window->subviews()) {
    if (auto welcome = std::dynamic_pointer_cast<SVKEHWellcomView>(view)) views.push_back(welcome);
  }
  return views;
}

}  // namespace

SVCSAppDelegate::~SVCSAppDelegate() {
  for (const auto& welcome : welcomeViewsOn(window_)) {
    // The welcome holds a bare pointer, and the shared window may outlive this object. A view
    // since given another delegate keeps it.
    if (welcome->delegate() == this) welcome->setDelegate(nullptr);
  }
}

bool SVCSAppDelegate::didFinishLaunchingWithOptions(std::shared_ptr<ui::Window> window) {
  window_ = std::move(window);
  // The window is used without a check from here on, so the caller must pass a real one.
  window_->setBackgroundColor(ui::Color::white(1));
  auto session = SVKECSXYY::shareSingleton();
  session->setClientip("127.0.0.1");

  // An existing copy is never replaced; a failed copy leaves the city list empty.
  const auto target = rt::Home::shared().documents() / kAddressDatabase;
  if (!rt::Files::exists(target)) {
    if (auto source = rt::Bundle::main().pathForResource("KEaddress", "db")) (void)rt::Files::copyItem(*source, target);
  }

  const rt::Json saved = EnglishSavedUsers::list();
  const rt::Json first = saved.empty() ? rt::Json() : saved[0];
  // Only the text "false" turns automatic sign-in off; a flag that reads as empty text leaves it
  // on. The token must not be empty, and the null test comes first so that an empty user list goes
  // straight to the login.
  const bool autoLogin = !first.is_null() && savedText(rt::valueForKey(first, "isAutoLogin")) != "false" &&
                         !savedText(rt::valueForKey(first, "access_token")).empty();
  auto& defaults = rt::UserDefaults::standard();
  std::shared_ptr<ui::ViewController> screen;
  if (!autoLogin) {
    const auto welcomed = defaults.stringForKey("wellcomVersion");
    const rt::Json version = rt::valueForKey(rt::Bundle::main().infoDictionary(), "CFBundleShortVersionString");
    // Applies only when a version was stored earlier and differs from the bundle's: stored "1.0"
    // against "1.1" writes "NO", while nothing stored leaves the setting alone.
    if (welcomed && *welcomed != savedText(version)) {
      defaults.setString("autoDoLogin", "NO");
      (void)defaults.synchronize();
    }
    screen = ui::ViewController::make<SVKECSLoginViewController>();
  } else {
    // The session is filled before the container is made, so the container finds the user's values
    // in place from its start.
    session->access_token = savedText(rt::valueForKey(first, "access_token"));
    session->openid = savedText(rt::valueForKey(first, "openid"));
    session->schoolId = static_cast<int>(rt::intValue(rt::valueForKey(rt::valueForKey(first, "schoolDic"), "schoolId")));
    session->userId = static_cast<int>(rt::intValue(rt::valueForKey(first, "selectUserId")));
    session->role = static_cast<int>(rt::intValue(rt::valueForKey(first, "role")));
    session->userName = savedText(rt::valueForKey(first, "userName"));
    session->passWord = savedText(rt::valueForKey(first, "passWords"));
    // Role 1 opens the student container and role 2 the teacher's; with another value the screen
    // stays null for the fallback below.
    if (session->role == 1) screen = ui::ViewController::make<SVKESMainVC>();
    if (session->role == 2) screen = ui::ViewController::make<SVKETMainVC>();
    // A saved role of neither side signs in through the login rather than showing nothing.
    if (!screen) screen = ui::ViewController::make<SVKECSLoginViewController>();
  }
  window_->setRootViewController(rootAround(screen));
  window_->makeKeyAndVisible();
  // The first run without a user to sign in opens on the welcome pages, laid over the login.
  if (!autoLogin && !defaults.stringForKey(kWelcomedKey)) {
    // The mark is written as the welcome goes up, not when it is finished, so quitting halfway
    // does not bring it back. A launch that signs in automatically leaves the mark unset, and a
    // later launch without such a user can still show the welcome.
    defaults.setString(kWelcomedKey, "areadyFirst");
    auto welcome = ui::View::make<SVKEHWellcomView>(window_->bounds());
    welcome->setDelegate(this);
    window_->addSubview(welcome);
  }
  return true;
}

void SVCSAppDelegate::applicationDidBecomeActive() {
  // The stored object doubles as the mark that the check has started, so later activations do
  // nothing.
  if (updateVersion_) return;
  updateVersion_ = SVKEUpDateVersion::create();
  updateVersion_->UpDate();
}

// Reached from the welcome's own button, which keeps that view alive during the call. Each view
// loses its delegate before it is removed, so it cannot report a second time, and the login made
// at launch gives way to a new one.
void SVCSAppDelegate::wellconUnlockerView() {
  if (!window_) return;
  for (const auto& welcome : welcomeViewsOn(window_)) {
    welcome->setDelegate(nullptr);
    welcome->removeFromSuperview();
  }
  window_->setRootViewController(rootAround(ui::ViewController::make<SVKECSLoginViewController>()));
}

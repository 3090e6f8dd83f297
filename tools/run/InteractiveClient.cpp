#include "tools/run/InteractiveClient.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/account/SVUserLoginViewController.h"
#include "app/events/SVNotifacationCerter.h"
#include "app/shell/SVAppDelegate.h"
#include "chat/store/SVCHChatDbOperation.h"
#include "foundation/session/UserSession.h"
#include "im/session/SVKPManager.h"
#include "platform/audio/RecordingFile.h"
#include "platform/device/Application.h"
#include "platform/media/AudioInput.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/driver/ScreenScript.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/web/engine/WpeEngine.h"
#include "platform/window/SdlWindowHost.h"
#include "tools/run/ClientHosts.h"
#include "tools/run/ClientLifecycle.h"
#include "tools/run/DemoFavourites.h"
#include "tools/run/DemoSavedPlaces.h"
#include "tools/run/LocationWalk.h"
#include "tools/run/Say.h"

namespace run {

namespace {

using namespace std::chrono_literals;

constexpr auto kWritesBound = 5s;
constexpr double kPictureScale = 2;

// Set by Ctrl-C or a termination request while the terminal drives the
// client, so that the run still ends through finish() and the work folder goes.
volatile sig_atomic_t interrupted = 0;

void noteInterruption(int) { interrupted = 1; }

void catchInterruptions() {
  struct sigaction action {};
  action.sa_handler = noteInterruption;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

// Lines of standard input, read while the main queue keeps running.
class InputLines {
 public:
  // The next line, or nothing at the end of the input.
  std::optional<std::string> next() {
    auto& loop = rt::RunLoop::main();
    for (;;) {
      if (interrupted) return std::nullopt;
      if (const auto end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      if (closed_) {
        if (buffer_.empty()) return std::nullopt;
        std::string rest;
        rest.swap(buffer_);
        return rest;
      }
      pollfd input{STDIN_FILENO, POLLIN, 0};
      if (poll(&input, 1, 20) > 0) {
        char chunk[4096];
        const ssize_t count = read(STDIN_FILENO, chunk, sizeof chunk);
        if (count <= 0) {
          closed_ = true;
        } else {
          buffer_.append(chunk, static_cast<std::size_t>(count));
        }
      }
      loop.drain();
    }
  }

 private:
  std::string buffer_;
  bool closed_ = false;
};

// "mic FILE": the microphone's next recording is the file's sound.
ui::ScreenScript::Outcome feedMicrophone(std::string path) {
  while (!path.empty() && path.front() == ' ') path.erase(path.begin());
  while (!path.empty() && path.back() == ' ') path.pop_back();
  if (auto fed = audio::RecordingFile::feedToMicrophone(path); !fed.ok()) return {false, "error: " + fed.message()};
  return {true, "the microphone's next recording is " + path + " (" +
                    std::to_string(media::AudioInput::fedRecordingCount()) + " waiting)"};
}

// "wait-bound SECONDS": how long "wait" and "gone" wait from now on (a
// recording is scored after it ends, which takes longer than a tap's answer).
ui::ScreenScript::Outcome setWaitBound(ui::ScreenScript& script, const std::string& seconds) {
  char* end = nullptr;
  const long value = std::strtol(seconds.c_str(), &end, 10);
  if (seconds.empty() || *end != '\0' || value < 1 || value > 600)
    return {false, "error: wait-bound takes whole seconds from 1 to 600"};
  script.waitBound = std::chrono::seconds(value);
  return {true, "waits last up to " + seconds + " s"};
}

// Whether a view of the class shows under `view` (hidden and transparent
// views and what they hold are not shown).
bool showsViewOfClass(const std::shared_ptr<ui::View>& view, const std::string& name) {
  if (!view || view->isHidden() || view->alpha() <= 0) return false;
  if (view->className() == name) return true;
  for (const auto& child : view->subviews())
    if (showsViewOfClass(child, name)) return true;
  return false;
}

// "wait-view CLASS": waits, as "wait" does, until a view of the class shows
// (such as the progress ring over a button whose sound plays).
ui::ScreenScript::Outcome waitForView(const ui::ScreenScript& script, std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return {false, "error: wait-view takes a class name"};
  const auto deadline = std::chrono::steady_clock::now() + script.waitBound;
  for (;;) {
    rt::RunLoop::main().drain();
    if (showsViewOfClass(ui::Window::keyWindow(), name)) return {true, name + " shows"};
    if (std::chrono::steady_clock::now() >= deadline)
      return {false, "error: no " + name + " showed after " + std::to_string(script.waitBound.count()) + " ms"};
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// An image's name without the scale and the file's extension.
std::string bareImageName(std::string name) {
  for (const char* suffix : {".png", "@2x"})
    if (name.ends_with(suffix)) name.erase(name.size() - std::string_view(suffix).size());
  return name;
}

// Whether `shown` is the resource: by the name it was loaded by, or, for an
// image read from the resource's file by another way, by its pixels.
bool isImage(const std::shared_ptr<ui::Image>& shown, const ui::Image& resource, const std::string& name) {
  if (!shown) return false;
  if (bareImageName(shown->name()) == name) return true;
  return shown->pixelWidth() == resource.pixelWidth() && shown->pixelHeight() == resource.pixelHeight() &&
         shown->argb32() == resource.argb32();
}

bool showsImage(const std::shared_ptr<ui::View>& view, const ui::Image& resource, const std::string& name) {
  if (!view || view->isHidden() || view->alpha() <= 0) return false;
  if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) {
    if (isImage(button->currentImage(), resource, name) ||
        isImage(button->backgroundImageForState(button->state()), resource, name))
      return true;
  } else if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view)) {
    if (isImage(image->image(), resource, name)) return true;
  }
  for (const auto& child : view->subviews())
    if (showsImage(child, resource, name)) return true;
  return false;
}

// "wait-image NAME": waits, as "wait" does, until a view shows the image
// resource of that name (a button's mark that changes with no text, such as
// a bell that rings).
ui::ScreenScript::Outcome waitForImage(const ui::ScreenScript& script, std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  name = bareImageName(name);
  const auto resource = name.empty() ? nullptr : ui::Image::named(name);
  if (!resource || resource->isPlaceholder()) return {false, "error: wait-image takes the name of an image resource"};
  const auto deadline = std::chrono::steady_clock::now() + script.waitBound;
  for (;;) {
    rt::RunLoop::main().drain();
    if (showsImage(ui::Window::keyWindow(), *resource, name)) return {true, "the image " + name + " shows"};
    if (std::chrono::steady_clock::now() >= deadline)
      return {false, "error: no image " + name + " showed after " + std::to_string(script.waitBound.count()) + " ms"};
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Runs the commands of `next` through the script; a failure ends a script
// (not a session typed by a person). `afterEach` lets a window catch up.
int driveScript(ui::ScreenScript& script, const std::function<std::optional<std::string>()>& next,
                bool stopOnError, bool prompt, const std::function<void()>& afterEach) {
  int lineNumber = 0;
  for (;;) {
    if (prompt) std::cout << "> " << std::flush;
    const auto line = next();
    if (interrupted) {
      say("interrupted");
      break;
    }
    if (!line) break;
    ++lineNumber;
    ui::ScreenScript::Outcome outcome;
    if (line->rfind("mic ", 0) == 0) {
      outcome = feedMicrophone(line->substr(4));
    } else if (line->rfind("wait-bound ", 0) == 0) {
      outcome = setWaitBound(script, line->substr(11));
    } else if (line->rfind("wait-view ", 0) == 0) {
      outcome = waitForView(script, line->substr(10));
    } else if (line->rfind("wait-image ", 0) == 0) {
      outcome = waitForImage(script, line->substr(11));
    } else if (line->rfind("echo ", 0) == 0) {
      outcome = {true, line->substr(5)};
    } else {
      outcome = script.execute(*line);
    }
    if (afterEach) afterEach();
    if (!outcome.ok) {
      if (stopOnError) {
        say("line " + std::to_string(lineNumber) + ": " + outcome.text);
        return 1;
      }
      say(outcome.text);
    } else if (!outcome.text.empty()) {
      std::string text = outcome.text;
      while (!text.empty() && text.back() == '\n') text.pop_back();
      say(text);
    }
    if (script.quitRequested()) break;
  }
  return 0;
}

// Writes what the window shows now as a PNG, at the phone's own scale (2)
// also when the window is drawn smaller to fit the display.
rt::Status writeWindowPicture(ui::SdlWindowHost& host, const std::shared_ptr<ui::Window>& window,
                              const std::string& path) {
  if (auto shown = host.present(); !shown.ok()) return shown;
  if (host.scale() != kPictureScale) return ui::ScreenRenderer::renderToPng(*window, path, kPictureScale);
  int width = 0, height = 0;
  auto pixels = host.readBack(width, height);
  if (pixels.empty())
    return rt::Status::Error("run", 1, "the window's picture cannot be read back");
  auto image = ui::Image::fromArgb32(width, height, std::move(pixels), 2);
  if (!image) return rt::Status::Error("run", 1, "the window's picture has no pixels");
  return image->writePng(path);
}

// Everything the client wrote is stored, and the link closed, before the
// process ends.
void finish() {
  if (!SVCHChatDbOperation::sharedOperation()->waitUntilIdle(kWritesBound)) {
    say("warning: the chat store still had writes queued after " +
        std::to_string(kWritesBound.count()) + " s");
  }
  SVKPManager::sharedInstance()->disconnect();
  rt::RunLoop::main().drain();
}

// A phone that keeps a user signs in by itself; a new one signs in as
// `account`, when given, through the login screen as a person would.
void signIn(const std::optional<DemoAccount>& account) {
  if (const auto stored = UserSession::currentUserId()) {
    say("The phone keeps user " + *stored + ", who signs in by itself.");
    return;
  }
  if (!account) return;
  auto navigation = SVAppDelegate::getNavigationCtl();
  auto login = navigation ? std::dynamic_pointer_cast<SVUserLoginViewController>(navigation->topViewController())
                          : nullptr;
  if (!login) {
    say("warning: there is no login screen to sign in as " + account->account + " on");
    return;
  }
  login->view();
  rt::RunLoop::main().drain();
  login->userIdTextField()->typeText(account->account);
  login->passWordTextField()->typeText(account->password);
  say("Signing in as " + account->account + " on the login screen.");
  login->tmpButton()->tap();
}

}  // namespace

std::string windowTitle(const InteractiveOptions& options, const std::optional<std::string>& userId) {
  const DemoPerson* named = nullptr;
  for (const auto& person : options.people) {
    if (userId ? std::to_string(person.userId) == *userId || person.account == *userId
               : options.signIn && person.account == options.signIn->account)
      named = &person;
  }
  if (named) return named->name + " · " + named->account;
  return "Kelpa · " + (options.phone.empty() ? std::string("default") : options.phone);
}

bool displayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

int runInteractiveClient(const InteractiveOptions& options) {
  std::ifstream scriptFile;
  if (!options.scriptPath.empty()) {
    scriptFile.open(options.scriptPath);
    if (!scriptFile) {
      say("cannot read the script " + options.scriptPath);
      return 2;
    }
  }
  configureClientHosts(options.config);
  for (const auto& file : options.microphoneFiles) {
    const auto fed = feedMicrophone(file);
    say(fed.text);
    if (!fed.ok) return 2;
  }
  // Web pages render with the real engine, started by the first page shown.
  ui::WpeEngine::installShared();
  if (options.track) geo::LocationManager::setTrack(*options.track);
  auto app = SVAppDelegate::sharedAppDelegate();
  app->didFinishLaunchingWithOptions();
  // As on a phone, a launched application becomes active.
  app->applicationDidBecomeActive();
  auto& loop = rt::RunLoop::main();
  loop.drain();
  // The demo person's favourites are on the phone from the first sign-in on.
  const auto favourites = DemoFavourites::watchSignIns();
  // And saved places in the demo town.
  const auto savedPlaces = DemoSavedPlaces::watchSignIns();
  const auto sharing = options.sharePosition ? PositionSharing::watchSignIns() : nullptr;
  signIn(options.signIn);
  auto lifecycle = std::make_shared<ClientLifecycle>(app);
  auto onActive = [lifecycle](bool active) { lifecycle->setActive(active); };

  std::unique_ptr<ui::SdlWindowHost> host;
  if (options.window) {
    // The phone's points at twice their size, or smaller when that would not fit the display.
    const double scale = ui::SdlWindowHost::fittingScale(app->window()->bounds().size, kPictureScale);
    auto opened = ui::SdlWindowHost::open(app->window(), windowTitle(options, UserSession::currentUserId()), scale);
    if (!opened.ok()) {
      say("cannot open a window: " + opened.status().message());
      if (!options.scriptPath.empty()) return 2;
      say("driving the client from the terminal instead");
    } else {
      host = std::move(opened).value();
      host->onActiveChanged = onActive;
      say("The window is titled \"" + host->title() + "\".");
      // Links the client opens outside itself go to the desktop's browser.
      device::Application::shared().setURLOpener(&ui::SdlWindowHost::openOnDesktop);
    }
  }
  // The title follows whoever signs in or out, once the session has changed.
  auto titleWatch = std::make_shared<int>(0);
  if (host) {
    auto retitle = [&host, &options, weak = std::weak_ptr<int>(titleWatch)](const rt::Notification&) {
      rt::mainQueue()->async([&host, &options, weak] {
        if (!weak.lock() || !host) return;
        host->setTitle(windowTitle(options, UserSession::currentUserId()));
        say("The window is titled \"" + host->title() + "\".");
      });
    };
    for (const char* name : {SVNotifacationCerter::kUserLogin, SVNotifacationCerter::kUserLogout})
      rt::NotificationCenter::defaultCenter().addObserver(titleWatch.get(), name, nullptr, retitle);
  }

  // A window's own event loop hears the interruptions (SDL turns them into quitting).
  if (!host) catchInterruptions();
  ui::ScreenScript script(app->window());
  script.onActiveChanged = onActive;
  std::function<void()> afterEach;
  if (host) {
    script.pngWriter = [&host, window = app->window()](const std::string& path) {
      return writeWindowPicture(*host, window, path);
    };
    afterEach = [&host] {
      host->pumpEvents();
      (void)host->present();
    };
  }

  int result = 0;
  if (!options.scriptPath.empty()) {
    result = driveScript(
        script,
        [&scriptFile]() -> std::optional<std::string> {
          std::string line;
          if (!std::getline(scriptFile, line)) return std::nullopt;
          return line;
        },
        /*stopOnError=*/true, /*prompt=*/false, afterEach);
  } else if (host) {
    say("The client is in its window: a click is a tap, a drag a swipe, typing goes to the focused "
        "field, "
        "Escape goes back; close the window to end.");
    host->run();
  } else {
    say("The client is driven from this terminal; \"help\" lists the commands, \"quit\" ends.");
    std::string tree = script.execute("tree").text;
    while (!tree.empty() && tree.back() == '\n') tree.pop_back();
    say(tree);
    InputLines input;
    result = driveScript(
        script, [&input] { return input.next(); }, /*stopOnError=*/false,
        /*prompt=*/isatty(STDIN_FILENO) != 0, afterEach);
  }
  finish();
  rt::NotificationCenter::defaultCenter().removeObserver(titleWatch.get());
  titleWatch.reset();
  host.reset();
  // Nothing of the engine outlives the client.
  ui::WpeEngine::shared()->stop();
  return result;
}

}  // namespace run

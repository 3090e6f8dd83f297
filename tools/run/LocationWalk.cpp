/*
 * Drives the app through its own screens, taps and notifications, and reports progress through
 * say() and fail(). The two entry points block their caller but keep the app moving: each wait
 * pumps the main run loop until a predicate holds or a time bound passes, and a bound that passes
 * on a required step ends the run through fail(). walkTrack polls the current position. watchChild
 * needs its steps in order, since each tap works on the screen the step before it opened.
 * PositionSharing works in the background instead, through a login observer and a timer that
 * re-arms itself.
 */
#include "tools/run/LocationWalk.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "app/events/SVNotifacationCerter.h"
#include "app/shell/SVAppDelegate.h"
#include "foundation/session/UserSession.h"
#include "location/SVUserInfoSingenton.h"
#include "location/manager/ChildLocationManager.h"
#include "location/screens/home/SVCPMainController.h"
#include "location/screens/messages/SVCSWarning.h"
#include "location/screens/messages/SVCSWarningList.h"
#include "location/screens/messages/SVWaringListCell.h"
#include "location/SVPlace.h"
#include "platform/location/Coordinate.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/driver/ScreenScript.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Window.h"
#include "tools/run/Say.h"

namespace run {

namespace {

using namespace std::chrono_literals;

// The walk's positions are handed over on the runtime's clock: the bound
// leaves time for a slow sign-in and a loaded machine.
constexpr auto kWalkSlack = 60s;
// The last alert finds its address, then leaves.
constexpr auto kAlertSettle = 3s;
// Applies to each wait separately, so a run with several slow steps can take several times this
// long before it fails.
constexpr auto kStepBound = 15s;
// Long enough for the whole walk of the demo pupil.
constexpr auto kWatchBound = 240s;

// Four decimals, so 31.23456 and 121.5 read "31.2346,121.5000". The text is for output;
// comparisons in this code use the full coordinates.
std::string where(double latitude, double longitude) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f,%.4f", latitude, longitude);
  return text;
}

// The screen on top: through navigation stacks, tabs and presented screens.
std::shared_ptr<ui::ViewController> topScreen() {
  auto app = SVAppDelegate::sharedAppDelegate();
  std::shared_ptr<ui::ViewController> screen = app->window() ? app->window()->rootViewController() : nullptr;
  // A presented screen is followed first because it covers whatever container presented it. The
  // limit of 16 steps makes the walk end even if the screens form a cycle.
  for (int depth = 0; screen && depth < 16; ++depth) {
    if (auto presented = screen->presentedViewController()) {
      screen = presented;
    } else if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(screen)) {
      auto top = navigation->topViewController();
      // An empty stack, or tabs with nothing selected, yields the container itself rather than
      // null. Null comes back when there is no window or no root controller.
      if (!top) break;
      screen = top;
    } else if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(screen)) {
      auto selected = tabs->selectedViewController();
      if (!selected) break;
      screen = selected;
    } else {
      break;
    }
  }
  return screen;
}

// The top screen is looked up afresh on each check, so a screen still being pushed or presented is
// found once it arrives. Returns null when the bound passes first, which callers must test.
template <typename Screen>
std::shared_ptr<Screen> waitForScreen(std::chrono::milliseconds bound) {
  std::shared_ptr<Screen> found;
  rt::RunLoop::main().runUntil([&] { return (found = std::dynamic_pointer_cast<Screen>(topScreen())) != nullptr; },
                               bound);
  return found;
}

// An empty dir means no pictures are wanted. A picture that can't be written is reported but does
// not fail the watch, as nothing is returned to the caller.
void writeScreen(const std::string& dir, const std::string& file) {
  if (dir.empty()) return;
  // With an error_code the call does not throw on a file system error, so a folder that can't be
  // made doesn't end the run here.
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  const std::string path = dir + "/" + file;
  auto root = SVAppDelegate::sharedAppDelegate()->window();
  const rt::Status written = ui::ScreenRenderer::renderToPng(*root, path, 2);
  say(written.ok() ? "screen written: " + path : "screen not written: " + written.message());
}

// The texts of the labels under `view`, in tree order, joined by " | ".
std::string labelTexts(const std::shared_ptr<ui::View>& view) {
  std::string texts;
  std::vector<std::shared_ptr<ui::View>> pending{view};
  while (!pending.empty()) {
    auto next = pending.front();
    pending.erase(pending.begin());
    // Skipping before the children are queued drops the whole subtree, so a visible label inside a
    // hidden view is left out too.
    if (next->isHidden()) continue;
    if (auto label = std::dynamic_pointer_cast<ui::Label>(next); label && !label->text().empty())
      texts += (texts.empty() ? "" : " | ") + label->text();
    // Children go to the front of the list, which makes the walk depth-first: a view holding label
    // A, a box with B and C, then label D gives "A | B | C | D".
    pending.insert(pending.begin(), next->subviews().begin(), next->subviews().end());
  }
  return texts;
}

// The location messages announced, as they come (on the IM queue).
struct HeardMessages {
  std::mutex mutex;  // guards messages
  std::deque<rt::Json> messages;
};

}  // namespace

std::shared_ptr<PositionSharing> PositionSharing::watchSignIns() {
  auto watcher = std::make_shared<PositionSharing>();
  auto share = [] {
    const auto path = SVUserInfoSingenton::shareUserInfo()->getSaveMapSettingPath();
    std::error_code error;
    // An existing settings file is the user's own choice and is left untouched. An empty path
    // leaves nowhere to save, so nothing is written.
    if (path.empty() || std::filesystem::exists(path, error)) return;
    ChildLocationManager::saveMapSettings({{"message", true}, {"warning", false}, {"private", false}});
    say("The phone shares its position (location settings: messages when leaving a safe range).");
  };
  // The raw pointer is the key the destructor removes the observer by. The weak callback keeps the
  // notification center from owning the watcher, so dropping the last outside reference really
  // ends it.
  rt::NotificationCenter::defaultCenter().addObserver(
      watcher.get(), SVNotifacationCerter::kUserLogin, nullptr,
      rt::weakCallback(watcher, [share](PositionSharing&, const rt::Notification&) { share(); }));
  // A user already signed in may post no further login notification, so the settings are written
  // for them at once.
  if (UserSession::current()) share();
  watcher->sayMoves();
  return watcher;
}

// Needs an object already owned by a shared_ptr, because of shared_from_this(); that is why
// watchSignIns calls it after make_shared and not from a constructor.
void PositionSharing::sayMoves() {
  const auto now = SVUserInfoSingenton::shareUserInfo()->userLocation();
  // said_ starts empty, so the first known position counts as new. Standing still says nothing
  // more until the coordinate changes.
  if (now && now != said_) {
    said_ = now;
    say("position: " + where(now->latitude, now->longitude));
  }
  std::weak_ptr<PositionSharing> weak = shared_from_this();
  // Each run schedules the next one 200 ms later. Holding a weak pointer lets the chain stop by
  // itself once the watcher is gone.
  rt::performAfterDelay(weak, std::chrono::milliseconds(200), [weak] {
    if (auto watcher = weak.lock()) watcher->sayMoves();
  });
}

PositionSharing::~PositionSharing() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

int walkTrack(const std::vector<geo::ScriptedFix>& track) {
  if (track.empty()) return fail("walking: the track has no fix");
  auto& loop = rt::RunLoop::main();
  // The stored settings are loaded and changed in place, so other keys, such as "warning", keep
  // their values. Anything that is not a JSON object is replaced by an empty one before keys are
  // set.
  rt::Json settings = ChildLocationManager::loadMapSettings();
  if (!settings.is_object()) settings = rt::Json::object();
  settings["message"] = true;
  settings["private"] = false;
  ChildLocationManager::saveMapSettings(settings);
  say("location: shared (messages when leaving a safe range on, not invisible)");

  auto user = SVUserInfoSingenton::shareUserInfo();
  const geo::Coordinate last = track.back().coordinate;
  std::optional<geo::Coordinate> seen;
  std::size_t positions = 0;
  // The time of the last fix plus the slack: a track ending at 90.5 s may take 150.5 s. Fractions
  // are kept until the cast to milliseconds.
  const auto bound = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::duration<double>(track.back().atSeconds) + kWalkSlack);
  // The predicate also does the reporting: it runs repeatedly while the loop turns and counts a
  // position when it differs from the one seen before. Consecutive fixes at the same place
  // therefore count once, and the total can be below the number of fixes.
  const bool arrived = loop.runUntil(
      [&] {
        const auto now = user->userLocation();
        if (now && now != seen) {
          seen = now;
          ++positions;
          say("position: " + where(now->latitude, now->longitude));
        }
        return seen == last;
      },
      bound);
  if (!arrived) return fail("walking: the phone did not reach the track's last fix in time");
  // The predicate is never true, so this runs the loop for the full settling time; a plain sleep
  // would stop main-thread work the alert may depend on.
  loop.runUntil([] { return false; }, kAlertSettle);
  say("walked: " + std::to_string(positions) + " positions of the track's " + std::to_string(track.size()) +
      " fixes, the last at " + where(last.latitude, last.longitude));
  return 0;
}

int watchChild(std::int32_t childId, const std::string& screensDir) {
  auto& loop = rt::RunLoop::main();
  auto& center = rt::NotificationCenter::defaultCenter();
  auto heard = std::make_shared<HeardMessages>();
  center.addObserver(heard.get(), SVUserInfoSingenton::kLocationMessageNotification, nullptr,
                     [heard](const rt::Notification& note) {
                       std::lock_guard lock(heard->mutex);
                       heard->messages.push_back(note.userInfo);
                     });
  // Removes the observer on every return path below, including the early failures.
  struct Removal {
    rt::NotificationCenter& center;
    const void* observer;
    ~Removal() { center.removeObserver(observer); }
  } removal{center, heard.get()};

  // The ranges this parent drew around the child.
  std::optional<rt::Json> ranges;
  ChildLocationManager::getDrawnSafeRanges([&](const rt::Json& drawn) { ranges = drawn; });
  // The optional tells "no answer yet" from an answer with an empty list, which ends the wait and
  // fails at the check for ranges around the child.
  if (!loop.runUntil([&] { return ranges.has_value(); }, kStepBound)) return fail("reading the ranges drawn");
  std::vector<std::pair<geo::Coordinate, double>> around;
  for (const auto& range : *ranges) {
    if (rt::intValue(rt::valueForKey(range, "childUserId")) != childId) continue;
    around.push_back({{rt::doubleValue(rt::valueForKey(range, "latitude")),
                       rt::doubleValue(rt::valueForKey(range, "longitude"))},
                      rt::doubleValue(rt::valueForKey(range, "radius"))});
  }
  if (around.empty()) return fail("the parent drew no range around child " + std::to_string(childId));
  say("ranges: " + std::to_string(around.size()) + " drawn around child " + std::to_string(childId));

  ui::ScreenScript script(SVAppDelegate::sharedAppDelegate()->window());
  if (auto tapped = script.execute("tap 亲子定位"); !tapped.ok) return fail("opening the home: " + tapped.text);
  auto home = waitForScreen<SVCPMainController>(kStepBound);
  if (!home) return fail("the study desk's 亲子定位 opened no child-location home");
  if (!loop.runUntil(
          [&] {
            for (const auto& entry : home->users())
              if (rt::intValue(rt::valueForKey(entry, "chilId")) == childId) return true;
            return false;
          },
          kStepBound))
    return fail("the home lists no child " + std::to_string(childId));
  auto touch = ui::TouchSimulator::forView(home->view());
  touch.tapView(home->stripButton());
  loop.drain();
  std::shared_ptr<ui::View> slot;
  for (const auto& candidate : home->slots()) {
    // A slot's tag gives its place in users(): kFirstSlotTag + 2 means users()[2]. A tag below the
    // first one wraps to a huge unsigned index, which the size check rejects before users() is
    // read.
    const auto index = static_cast<std::size_t>(candidate->tag() - SVCPMainController::kFirstSlotTag);
    if (index < home->users().size() && rt::intValue(rt::valueForKey(home->users()[index], "chilId")) == childId)
      slot = candidate;
  }
  if (!slot) return fail("the home's strip shows no slot of child " + std::to_string(childId));
  touch.tapView(slot);
  loop.drain();
  if (auto alert = ui::AlertView::topVisibleAlert()) return fail("selecting the child: the home says \"" + alert->message() + "\"");
  if (!home->newPlace()) return fail("the home shows no marker of the child");
  // Reads the place from the home on every call, so a marker object replaced during the watch is
  // still followed.
  auto marker = [&] { return home->newPlace()->coordinate(); };
  say("home: child " + std::to_string(childId) + " at " + where(marker().latitude, marker().longitude) + " \"" +
      home->newPlace()->title() + "\"");

  // Each location message as it comes; the watch ends with the one that says
  // the child left a range drawn here after one said it came back inside,
  // once the marker stands there.
  std::optional<rt::Json> warning;
  bool backInside = false;
  const auto watchStart = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
  mapkit::Coordinate shown = marker();
  // This predicate also carries the watch's state: it reports marker moves, empties the queue and
  // updates backInside and warning. It must keep running after the warning is found, since the
  // bell and the marker may catch up later.
  const bool warned = loop.runUntil(
      [&] {
        if (auto now = marker(); now != shown) {
          shown = now;
          say("home: the child moved to " + where(now.latitude, now.longitude) + " \"" + home->newPlace()->title() +
              "\"");
        }
        std::deque<rt::Json> arrived;
        {
          std::lock_guard lock(heard->mutex);
          // Swapping takes all waiting messages in one short lock, so the thread delivering new
          // ones is not held up while these are handled and printed.
          arrived.swap(heard->messages);
        }
        for (const auto& message : arrived) {
          const int type = rt::intValue(rt::valueForKey(message, "type"));
          const geo::Coordinate at{rt::doubleValue(rt::valueForKey(message, "latitude")),
                                   rt::doubleValue(rt::valueForKey(message, "longitude"))};
          say("push: \"" + SVWaringListCell::textOfType(type) + "\" about user " +
              rt::stringValue(rt::valueForKey(message, "userId")) + " at " + where(at.latitude, at.longitude));
          // The story's messages only: those of the walk, not what waited for the login.
          if (rt::longLongValue(rt::valueForKey(message, "userId")) != childId ||
              rt::longLongValue(rt::valueForKey(message, "time")) < watchStart)
            continue;
          bool outside = false;
          // Being beyond one range is enough: with radii of 100 m and 500 m around the same
          // centre, a message from 300 m counts as outside.
          for (const auto& [centre, radius] : around) outside = outside || geo::distanceMetres(at, centre) > radius;
          if (type == 1) backInside = true;
          // Order matters: for types 2, 1, 2 the first is passed over because backInside is still
          // false, and the third becomes the warning. A later match replaces it, so the marker is
          // compared with the latest one.
          if (type == 2 && outside && backInside) warning = message;
        }
        if (!warning) return false;
        const geo::Coordinate at{rt::doubleValue(rt::valueForKey(*warning, "latitude")),
                                 rt::doubleValue(rt::valueForKey(*warning, "longitude"))};
        // Both effects on the home are required, the marked button and the marker within 1 m of
        // the message's position.
        return home->haveNewMessage() && geo::distanceMetres(marker(), at) < 1;
      },
      kWatchBound);
  // A timeout has two causes, told apart here: no fitting message came, or one came but the home
  // did not follow it.
  if (!warning) return fail("no message said the child left a range within " + std::to_string(kWatchBound.count()) + " s");
  if (!warned) return fail("the home did not mark the message button or move the marker to the warning");
  say("bell: the message button is marked; the marker stands where the child left the range");
  writeScreen(screensDir, "home.png");

  auto item = home->navigationItem()->rightBarButtonItem();
  if (!item || !item->customView()) return fail("the home has no message button");
  touch.tapView(item->customView());
  auto list = waitForScreen<SVCSWarningList>(kStepBound);
  if (!list) return fail("the message button opened no message list");
  loop.drain();
  // The warning's row: the newest stored message that says so.
  int row = -1;
  std::int32_t newest = 0;
  for (std::size_t i = 0; i < list->messageArray.size(); ++i) {
    const auto& message = list->messageArray[i];
    // Picks the highest id among the child's unread warnings, whatever the list's order: with
    // unread ids 7 and 9 and a read 12, the row of 9 is chosen.
    if (message.type == 2 && message.userId == childId && !message.beScaned && message.messageId > newest) {
      newest = message.messageId;
      row = static_cast<int>(i);
    }
  }
  if (row < 0) return fail("the message list shows no unread warning about the child");
  // The cell can be null when the row is not on the screen; that only changes the printed text, as
  // the tap below is checked separately.
  const auto cell = list->table()->cellForRowAtIndexPath({0, row});
  say("messages: " + std::to_string(list->messageArray.size()) + " listed; the warning is row " +
      std::to_string(row + 1) + ": " + (cell ? labelTexts(cell) : std::string("(not on the screen)")));
  writeScreen(screensDir, "messages.png");
  if (!list->table()->tapRow({0, row})) return fail("the warning's row could not be tapped");
  auto detail = waitForScreen<SVCSWarning>(kStepBound);
  if (!detail) return fail("the warning's row opened no detail");
  // The place text comes with its address search.
  loop.runUntil([&] { return detail->addressLabel() && !detail->addressLabel()->text().empty(); }, kStepBound);
  loop.drain();
  say("detail: " + labelTexts(detail->view()));
  writeScreen(screensDir, "detail.png");
  return 0;
}

}  // namespace run

/*
 * Posts to the friend zone and then to the class circle, turning the main run loop while it waits
 * for each. The friend zone's outcome arrives as a notification and the class circle's as a
 * callback, and both only set a local variable that the loop's condition looks at. The first
 * failure ends the function, so the class circle gets its post only after the friend zone's was
 * stored.
 */
#include "tools/run/ZonePoster.h"

#include <chrono>
#include <memory>
#include <string>

#include "friendzone/classcircle/ClassCircleManager.h"
#include "friendzone/data/SVFZBackGroundTask.h"
#include "friendzone/data/SVFZSendMsgModel.h"
#include "friendzone/manager/FriendZoneManager.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/text/PercentEscape.h"
#include "tools/run/Say.h"

namespace run {

namespace {

using namespace std::chrono_literals;

// A post's request under the sanitizers on a loaded machine.
constexpr auto kPostBound = 30s;

}  // namespace

int postToZones() {
  auto& loop = rt::RunLoop::main();
  auto* zone = friendzone::FriendZoneManager::current();
  auto* circle = friendzone::ClassCircleManager::current();
  // Both managers are checked before anything is sent, so a missing one leaves no half-done pair
  // of posts.
  if (!zone || !circle) return fail("posting: nobody is signed in");

  // The background task says when the server stored the post, or that it gave up.
  enum { kWaiting, kStored, kGaveUp } outcome = kWaiting;
  auto& center = rt::NotificationCenter::defaultCenter();
  // Observing starts before the post is handed over, so that an early outcome is not missed. The
  // address of outcome identifies both observers, which lets one removeObserver call drop them
  // together.
  center.addObserver(&outcome, SVFZBackGroundTask::kFinishNotification, nullptr,
                     [&outcome](const rt::Notification&) { outcome = kStored; });
  center.addObserver(&outcome, SVFZBackGroundTask::kFailedNotification, nullptr,
                     [&outcome](const rt::Notification&) { outcome = kGaveUp; });
  auto post = std::make_shared<SVFZSendMsgModel>();
  post->content = kZonePostText;
  const bool handedOver = zone->sendPostInBackground(post) != nullptr;
  if (handedOver) loop.runUntil([&outcome] { return outcome != kWaiting; }, kPostBound);
  // Comes before every return below, because the observers refer to a local variable.
  center.removeObserver(&outcome);
  if (!handedOver) return fail("posting to the friend zone: the task runner refused the post");
  // An outcome still at kWaiting here means that the time ran out.
  if (outcome != kStored) {
    return fail(outcome == kGaveUp ? "posting to the friend zone: the task gave up"
                                   : "posting to the friend zone: not stored within " +
                                         std::to_string(kPostBound.count()) + " s");
  }
  say(std::string("posted: \"") + kZonePostText + "\" to the friend zone");

  // Empty until the callback runs, which keeps "no answer" apart from an answer that reports an
  // error.
  std::optional<friendzone::ClassCircleManager::Result> published;
  circle->publish(rt::percentEscape(kClassPostText, rt::kUrlLegalCharacters), {},
                  [&published](const friendzone::ClassCircleManager::Result& result) { published = result; });
  loop.runUntil([&published] { return published.has_value(); }, kPostBound);
  if (!published) return fail("posting to the class circle: no answer within " + std::to_string(kPostBound.count()) + " s");
  if (!published->ok) return fail("posting to the class circle: " + published->error);
  say(std::string("posted: \"") + kClassPostText + "\" to the class circle");
  say("posted to both");
  return 0;
}

}  // namespace run

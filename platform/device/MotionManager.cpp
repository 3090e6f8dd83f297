/*
 * Plays a process-wide list of scripted samples through a repeating timer. Starting creates the
 * timer on the chosen queue, each tick calls deliver, and deliver takes one sample off the front
 * of the script for the handler. Managers that run at the same time share the script, so each
 * sample reaches only one of them.
 */
#include "platform/device/MotionManager.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/Timer.h"

namespace device {
namespace {

struct Script {
  std::mutex mutex;  // guards samples
  std::deque<MotionManager::Sample> samples;
};

Script& script() {
  struct Holder {
    Script script;
    rt::ResetHook hook{[this] {
      std::lock_guard lock(script.mutex);
      script.samples.clear();
    }};
  };
  auto& holder = rt::untilExit<Holder>();
  holder.hook.arm();
  return holder.script;
}

MotionManager::Sample nextSample() {
  auto& s = script();
  std::lock_guard lock(s.mutex);
  // Only a used-up script gives the resting value; an entry without data is popped and handed on
  // as an empty optional.
  if (s.samples.empty()) return Acceleration{0, 0, -1};
  auto sample = s.samples.front();
  s.samples.pop_front();
  return sample;
}

}  // namespace

std::shared_ptr<MotionManager> MotionManager::create() { return std::shared_ptr<MotionManager>(new MotionManager()); }

MotionManager::~MotionManager() {
  if (timer_) timer_->invalidate();
}

// Read when the updates start, so a running timer keeps its old interval. A value of 0 becomes
// 0.01.
void MotionManager::setAccelerometerUpdateInterval(double seconds) { interval_ = std::max(seconds, 0.01); }

void MotionManager::startAccelerometerUpdatesToQueue(std::shared_ptr<rt::Queue> queue, Handler handler) {
  stopAccelerometerUpdates();
  queue_ = queue ? std::move(queue) : rt::mainQueue();
  handler_ = std::move(handler);
  // Weak, so the timer does not keep the manager alive; a tick that comes after its end does
  // nothing.
  std::weak_ptr<MotionManager> weak = weak_from_this();
  const auto interval = std::chrono::duration_cast<rt::Clock::Duration>(std::chrono::duration<double>(interval_));
  timer_ = rt::Timer::create(interval, true, queue_, [weak] {
    if (auto manager = weak.lock()) manager->deliver();
  });
}

void MotionManager::stopAccelerometerUpdates() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  handler_ = nullptr;
}

bool MotionManager::isAccelerometerActive() const { return timer_ && timer_->isValid(); }

void MotionManager::deliver() {
  if (!handler_) return;
  // A copy: the handler may stop the updates.
  auto handler = handler_;
  handler(nextSample());
}

void MotionManager::script(const std::vector<Sample>& samples) {
  // The namespace is spelled out because a plain script() would find this member function instead.
  auto& s = device::script();
  std::lock_guard lock(s.mutex);
  s.samples.insert(s.samples.end(), samples.begin(), samples.end());
}

std::size_t MotionManager::scriptedLeft() {
  auto& s = device::script();
  std::lock_guard lock(s.mutex);
  return s.samples.size();
}

}  // namespace device

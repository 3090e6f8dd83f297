/*
 * Runs animation closures at once and keeps the timing of the latest animation as a record. Blocks
 * opened by begin() form a stack: setters change the innermost one, and commit() pops it.
 * Completions and stop handlers are queued on the main queue, not called directly.
 */
#include "platform/ui/views/AnimationRecorder.h"

#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/core/UntilExit.h"

namespace ui {

AnimationRecorder& AnimationRecorder::shared() {
  struct Holder {
    AnimationRecorder recorder;
    // Assigning in place drops open blocks and the last record, yet references already handed out
    // stay valid.
    rt::ResetHook hook{[this] { recorder = AnimationRecorder(); }};
  };
  auto& holder = rt::untilExit<Holder>();
  holder.hook.arm();
  return holder.recorder;
}

void AnimationRecorder::completeOnNextTurn(std::function<void(bool)> completion) {
  if (!completion) return;
  rt::mainQueue()->async([completion = std::move(completion)] { completion(true); });
}

void AnimationRecorder::run(double duration, double delay, AnimationOptions options,
                            const std::function<void()>& animations,
                            std::function<void(bool)> completion) {
  // Stored before the closure runs, so a nested run() inside it leaves the inner record as the
  // last.
  last_ = AnimationRecord{duration, delay, options};
  if (animations) animations();
  completeOnNextTurn(std::move(completion));
}

void AnimationRecorder::begin() { open_.push_back({AnimationRecord{0.2, 0, ViewAnimationOptionNone}, {}}); }

void AnimationRecorder::setDuration(double duration) {
  if (!open_.empty()) open_.back().record.duration = duration;
}

void AnimationRecorder::setDelay(double delay) {
  if (!open_.empty()) open_.back().record.delay = delay;
}

void AnimationRecorder::setCurve(AnimationCurve curve) {
  // Replaces the whole options value; a curve of 2 becomes 0x20000.
  if (!open_.empty()) open_.back().record.options = static_cast<AnimationOptions>(curve) << 16;
}

void AnimationRecorder::setStopHandler(std::function<void()> handler) {
  if (!open_.empty()) open_.back().stopHandler = std::move(handler);
}

void AnimationRecorder::commit() {
  if (open_.empty()) return;
  Block block = std::move(open_.back());
  open_.pop_back();
  last_ = block.record;
  if (block.stopHandler) completeOnNextTurn([handler = std::move(block.stopHandler)](bool) { handler(); });
}

}  // namespace ui

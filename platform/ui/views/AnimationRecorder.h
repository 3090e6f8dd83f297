#pragma once

// AnimationRecorder: what the view animations leave behind, since every
// animation finishes at once: the options and timing of the last animation
// (for tests that check a "0.3 s" move), the open begin/commit blocks and
// whether animations are enabled. Completions are queued on the main queue
// so that they run on its next turn. Reached through View's animation
// operations; a process-wide singleton reset between tests; main thread only.

#include <functional>
#include <optional>
#include <vector>

namespace ui {

// Animation options; only recorded, since animations finish at once.
using AnimationOptions = unsigned;
inline constexpr AnimationOptions ViewAnimationOptionNone = 0;
inline constexpr AnimationOptions ViewAnimationOptionAllowUserInteraction = 1 << 1;
inline constexpr AnimationOptions ViewAnimationOptionBeginFromCurrentState = 1 << 2;
inline constexpr AnimationOptions ViewAnimationOptionRepeat = 1 << 3;
inline constexpr AnimationOptions ViewAnimationOptionAutoreverse = 1 << 4;
inline constexpr AnimationOptions ViewAnimationOptionCurveEaseInOut = 0 << 16;
inline constexpr AnimationOptions ViewAnimationOptionCurveEaseIn = 1 << 16;
inline constexpr AnimationOptions ViewAnimationOptionCurveEaseOut = 2 << 16;
inline constexpr AnimationOptions ViewAnimationOptionCurveLinear = 3 << 16;
inline constexpr AnimationOptions ViewAnimationOptionTransitionFlipFromLeft = 1 << 20;
inline constexpr AnimationOptions ViewAnimationOptionTransitionFlipFromRight = 2 << 20;
inline constexpr AnimationOptions ViewAnimationOptionTransitionCurlUp = 3 << 20;
inline constexpr AnimationOptions ViewAnimationOptionTransitionCurlDown = 4 << 20;
inline constexpr AnimationOptions ViewAnimationOptionTransitionCrossDissolve = 5 << 20;

enum class AnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

// What the last animation asked for, so tests can check a "0.3 s" move.
struct AnimationRecord {
  double duration = 0;
  double delay = 0;
  AnimationOptions options = ViewAnimationOptionNone;
};

class AnimationRecorder {
 public:
  static AnimationRecorder& shared();

  // Runs `animations` now and queues `completion(true)`.
  void run(double duration, double delay, AnimationOptions options,
           const std::function<void()>& animations, std::function<void(bool)> completion);
  // The begin/commit form: settings apply to the innermost open block.
  void begin();
  void setDuration(double duration);
  void setDelay(double delay);
  void setCurve(AnimationCurve curve);
  void setStopHandler(std::function<void()> handler);
  void commit();

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  const std::optional<AnimationRecord>& last() const { return last_; }

 private:
  struct Block {
    AnimationRecord record;
    std::function<void()> stopHandler;
  };
  static void completeOnNextTurn(std::function<void(bool)> completion);

  bool enabled_ = true;
  std::optional<AnimationRecord> last_;
  std::vector<Block> open_;  // innermost last
};

}  // namespace ui

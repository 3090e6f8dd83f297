#pragma once

// device::MotionManager: the phone's accelerometer. Once started, it hands
// the handler one sample per update interval, on the given queue, timed by
// the runtime clock (so tests advance the clock instead of waiting). The
// samples come from a process-wide script (script()); with the script used
// up, the phone lies still: (0, 0, -1) g. A sample may carry no data.
//
// Made with MotionManager::create(); owned by its screen. start and stop on
// the main thread; the script is thread-safe and a reset (rt::Singletons)
// empties it.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rt {
class Queue;
class Timer;
}  // namespace rt

namespace device {

struct Acceleration {
  double x = 0;
  double y = 0;
  double z = 0;
};

class MotionManager : public std::enable_shared_from_this<MotionManager> {
 public:
  using Sample = std::optional<Acceleration>;
  using Handler = std::function<void(const Sample& sample)>;

  static std::shared_ptr<MotionManager> create();
  ~MotionManager();

  // Seconds between samples; 0.01 at least.
  double accelerometerUpdateInterval() const { return interval_; }
  void setAccelerometerUpdateInterval(double seconds);
  // Restarts the updates when they run already.
  void startAccelerometerUpdatesToQueue(std::shared_ptr<rt::Queue> queue, Handler handler);
  void stopAccelerometerUpdates();
  bool isAccelerometerActive() const;

  // Tests: the samples the accelerometer reads next, in order.
  static void script(const std::vector<Sample>& samples);
  // Tests: the samples still to be read.
  static std::size_t scriptedLeft();

 private:
  MotionManager() = default;
  void deliver();

  double interval_ = 0.1;
  std::shared_ptr<rt::Queue> queue_;
  Handler handler_;
  std::shared_ptr<rt::Timer> timer_;
};

}  // namespace device

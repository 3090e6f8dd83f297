#pragma once

// CaptureSession: the stand-in of the phone's camera capture. A session has
// at most one camera input, which attaches only while the camera is available
// (CaptureSession::setCameraAvailable; a refused permission reads the same),
// and one frame output: while the session runs with its input, every frame
// the camera captures goes to the output's handler on the output's queue.
// Frames come from captureFrame() (an image, or a picture file), which is what
// the camera "sees": the run command and tests feed it.
//
// The camera screen's side: the input's camera (CameraDevice, the back one
// unless chosen), a still taken from the last frame seen, cropped around its
// centre by the zoom factor (up to kMaxScaleAndCropFactor; until a frame is
// fed, a running camera sees a plain scene of kSceneWidth x kSceneHeight of
// its own, sky over grass behind, a face before a wall in front, handed to the
// output when the session starts and when the camera is switched), and the
// access
// question, which the user answers at once (granted unless set) or, with
// Access::Asking, later through answerAccess(); answers come on the main
// queue.
//
// Shared (create()); thread-safe (one mutex). Failures are values (false,
// rt::Status).

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/camera/CameraDevice.h"
#include "platform/runtime/core/Status.h"
#include "platform/runtime/dispatch/Queue.h"

namespace ui {
class Image;
}

namespace camera {

class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
 public:
  using FrameHandler = std::function<void(const std::shared_ptr<ui::Image>& frame)>;
  using StillHandler = std::function<void(const std::shared_ptr<ui::Image>& still)>;
  enum class Access { Granted, Refused, Asking };
  static constexpr double kMaxScaleAndCropFactor = 16;
  static constexpr double kSceneWidth = 640;
  static constexpr double kSceneHeight = 480;

  static std::shared_ptr<CaptureSession> create();
  // Whether the device has a camera the application may use; true unless set
  // (a reset makes it true again).
  static bool cameraAvailable();
  static void setCameraAvailable(bool available);
  // The sessions running now with an input (what the camera feeds).
  static std::vector<std::shared_ptr<CaptureSession>> runningSessions();

  // What the user answers when asked for the camera; Asking holds the answer
  // until answerAccess().
  static void setAccess(Access access);
  static void requestAccess(std::function<void(bool granted)> answer);
  static void answerAccess(bool granted);

  bool canAddInput() const;
  bool addInput();
  void removeInput();
  bool hasInput() const;
  // The camera of the input (the back one when none was chosen).
  std::shared_ptr<CameraDevice> device() const;
  void setDevice(std::shared_ptr<CameraDevice> device);

  // A still of the last frame seen while running, cropped by `scaleAndCrop`
  // (1 and up); null when there is none. Answered on the main queue.
  void captureStill(double scaleAndCrop, StillHandler handler);
  // The last frame seen while running (null before the first start).
  std::shared_ptr<ui::Image> currentFrame() const;

  void setFrameHandler(FrameHandler handler, std::shared_ptr<rt::Queue> queue);
  void removeOutput();
  bool hasOutput() const;

  void startRunning();
  void stopRunning();
  bool isRunning() const;

  // One frame seen by the camera: handed to the output when the session runs
  // with its input and output; false when it went nowhere.
  bool captureFrame(const std::shared_ptr<ui::Image>& frame);
  rt::Status captureFrameFromFile(const std::filesystem::path& path);

 private:
  static std::shared_ptr<ui::Image> sceneOf(int position);
  // The camera's own scene as the last frame, handed to the output; unlocks.
  void showScene(std::unique_lock<std::mutex>& guard);

  mutable std::mutex mutex_;  // guards everything below
  bool fed_ = false;  // a frame was fed: the scenes are over
  bool input_ = false;
  bool running_ = false;
  FrameHandler handler_;
  std::shared_ptr<CameraDevice> device_;
  std::shared_ptr<ui::Image> lastFrame_;
  std::shared_ptr<rt::Queue> queue_;
};

}  // namespace camera

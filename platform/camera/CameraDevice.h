#pragma once

// CameraDevice: the stand-in of one of the phone's cameras, as the camera
// screen configures it: its position (back 1, front 2), its flash (the back
// camera has one; modes 0 off, 1 on, 2 auto), focus and exposure (mode and
// point of interest, 0..1 in both axes) and subject-area monitoring. The
// scene changing in front of a camera is subjectAreaDidChange(), which calls
// the observers of that camera (on the caller's thread) only while its
// monitoring is on. Configuration needs lockForConfiguration(), which tests
// may make fail.
//
// The device list (devices()) holds the back camera and, unless a test takes
// it away, the front one; a reset brings both back, in their first state.
// Thread-safe (one mutex per device).

#include <functional>
#include <memory>
#include <mutex>
#include <vector>


namespace camera {

class CameraDevice : public std::enable_shared_from_this<CameraDevice> {
 public:
  enum Position : int { kUnspecified = 0, kBack = 1, kFront = 2 };
  enum FlashMode : int { kFlashOff = 0, kFlashOn = 1, kFlashAuto = 2 };
  enum FocusMode : int { kLocked = 0, kAuto = 1, kContinuous = 2 };

  // The cameras in the platform's order: back first.
  static std::vector<std::shared_ptr<CameraDevice>> devices();
  // The first of `position`, else the first of all (null without cameras).
  static std::shared_ptr<CameraDevice> deviceWithPosition(int position);
  static void setFrontCameraPresent(bool present);
  // Whether configuration locks succeed (true unless set).
  static void setLockRefused(bool refused);

  explicit CameraDevice(int position);

  int position() const { return position_; }
  bool hasFlash() const { return position_ == kBack; }
  bool isFlashModeSupported(int mode) const;

  bool lockForConfiguration();
  void unlockForConfiguration();

  int flashMode() const;
  // Needs the lock; an unsupported mode changes nothing.
  void setFlashMode(int mode);

  int focusMode() const;
  int exposureMode() const;
  double focusX() const;
  double focusY() const;
  double exposureX() const;
  double exposureY() const;
  bool subjectAreaChangeMonitoring() const;
  // Each needs the lock.
  void setFocusMode(int mode);
  void setFocusPoint(double x, double y);
  void setExposureMode(int mode);
  void setExposurePoint(double x, double y);
  void setSubjectAreaChangeMonitoring(bool on);

  using Observer = std::function<void(CameraDevice& device)>;
  void addSubjectAreaObserver(const void* owner, Observer observer);
  void removeSubjectAreaObserver(const void* owner);
  // The scene changed: the observers hear it while monitoring is on.
  void subjectAreaDidChange();

 private:
  const int position_;
  mutable std::mutex mutex_;  // guards everything below
  bool locked_ = false;
  int flashMode_ = kFlashAuto;
  int focusMode_ = kContinuous;
  int exposureMode_ = kContinuous;
  double focusX_ = 0.5, focusY_ = 0.5, exposureX_ = 0.5, exposureY_ = 0.5;
  bool monitoring_ = false;
  std::vector<std::pair<const void*, Observer>> observers_;
};

}  // namespace camera

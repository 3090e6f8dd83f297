/*
 * Keeps one shared list of camera objects and the configuration of each. The list is made on first
 * use and dropped by a reset; two process-wide switches hide the front camera or make
 * configuration locks fail. A change to a device takes effect only between lockForConfiguration()
 * and unlockForConfiguration(), and outside that the setters do nothing and report nothing. Scene
 * changes go to the device's observers with its mutex released.
 */
#include "platform/camera/CameraDevice.h"

#include <algorithm>
#include <atomic>

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"

namespace camera {

namespace {

struct CameraDevices {
  std::mutex mutex;  // guards list
  std::vector<std::shared_ptr<CameraDevice>> list;
  // The two switches are atomic because they are read and set without the mutex.
  std::atomic<bool> front{true};
  std::atomic<bool> lockRefused{false};
  // Emptying the list is what restores the first state: the next devices() call makes new objects.
  // A caller still holding an old device keeps it, but it is no longer one of the listed ones.
  rt::ResetHook hook{[] {
    auto& state = rt::untilExit<CameraDevices>();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.list.clear();
    state.front = true;
    state.lockRefused = false;
  }};
};

CameraDevices& cameraDevices() {
  auto& state = rt::untilExit<CameraDevices>();
  // Armed on each access, so state that is about to be used or changed is covered by the next
  // reset.
  state.hook.arm();
  return state;
}

}  // namespace

std::vector<std::shared_ptr<CameraDevice>> CameraDevice::devices() {
  auto& state = cameraDevices();
  std::lock_guard<std::mutex> guard(state.mutex);
  if (state.list.empty()) {
    state.list.push_back(std::make_shared<CameraDevice>(kBack));
    state.list.push_back(std::make_shared<CameraDevice>(kFront));
  }
  if (state.front) return state.list;
  // The first element is the back camera. The front one stays in the stored list while hidden, so
  // it comes back with its configuration unchanged.
  return {state.list.front()};
}

std::shared_ptr<CameraDevice> CameraDevice::deviceWithPosition(int position) {
  const auto all = devices();
  for (const auto& device : all)
    if (device->position() == position) return device;
  // Asking for the front camera while it is hidden therefore gives the back one, so callers that
  // care must check position().
  return all.empty() ? nullptr : all.front();
}

void CameraDevice::setFrontCameraPresent(bool present) { cameraDevices().front = present; }
void CameraDevice::setLockRefused(bool refused) { cameraDevices().lockRefused = refused; }

CameraDevice::CameraDevice(int position) : position_(position) {
  // The member starts as auto, which a camera without a flash does not support.
  if (!hasFlash()) flashMode_ = kFlashOff;
}

bool CameraDevice::isFlashModeSupported(int mode) const {
  return hasFlash() ? (mode >= kFlashOff && mode <= kFlashAuto) : mode == kFlashOff;
}

// The lock is a flag without an owner: a second caller also gets true, and one unlock ends it for
// both. It does not hold mutex_ between calls.
bool CameraDevice::lockForConfiguration() {
  if (cameraDevices().lockRefused) return false;
  std::lock_guard<std::mutex> guard(mutex_);
  locked_ = true;
  return true;
}

void CameraDevice::unlockForConfiguration() {
  std::lock_guard<std::mutex> guard(mutex_);
  locked_ = false;
}

int CameraDevice::flashMode() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return flashMode_;
}

void CameraDevice::setFlashMode(int mode) {
  // Needs no mutex, as support depends only on the constant position.
  if (!isFlashModeSupported(mode)) return;
  std::lock_guard<std::mutex> guard(mutex_);
  if (locked_) flashMode_ = mode;
}

int CameraDevice::focusMode() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return focusMode_;
}
int CameraDevice::exposureMode() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return exposureMode_;
}
double CameraDevice::focusX() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return focusX_;
}
double CameraDevice::focusY() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return focusY_;
}
double CameraDevice::exposureX() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return exposureX_;
}
double CameraDevice::exposureY() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return exposureY_;
}
bool CameraDevice::subjectAreaChangeMonitoring() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return monitoring_;
}

void CameraDevice::setFocusMode(int mode) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (locked_) focusMode_ = mode;
}
void CameraDevice::setFocusPoint(double x, double y) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!locked_) return;
  // Points outside the picture are pulled to its edge: 1.3 becomes 1 and -0.2 becomes 0.
  focusX_ = std::clamp(x, 0.0, 1.0);
  focusY_ = std::clamp(y, 0.0, 1.0);
}
void CameraDevice::setExposureMode(int mode) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (locked_) exposureMode_ = mode;
}
void CameraDevice::setExposurePoint(double x, double y) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!locked_) return;
  exposureX_ = std::clamp(x, 0.0, 1.0);
  exposureY_ = std::clamp(y, 0.0, 1.0);
}
void CameraDevice::setSubjectAreaChangeMonitoring(bool on) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (locked_) monitoring_ = on;
}

void CameraDevice::addSubjectAreaObserver(const void* owner, Observer observer) {
  std::lock_guard<std::mutex> guard(mutex_);
  // The owner pointer is only a key and is not dereferenced; one owner may add several observers,
  // and removal drops them all.
  observers_.emplace_back(owner, std::move(observer));
}

void CameraDevice::removeSubjectAreaObserver(const void* owner) {
  std::lock_guard<std::mutex> guard(mutex_);
  std::erase_if(observers_, [owner](const auto& entry) { return entry.first == owner; });
}

void CameraDevice::subjectAreaDidChange() {
  std::vector<Observer> observers;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!monitoring_) return;
    // Copied so that the calls run without mutex_, which is not recursive: an observer may then
    // read or configure the device, or remove itself. One removed by another thread meanwhile can
    // still get this call.
    for (const auto& entry : observers_) observers.push_back(entry.second);
  }
  for (const auto& observer : observers) observer(*this);
}

}  // namespace camera

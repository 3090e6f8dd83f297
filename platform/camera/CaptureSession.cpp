#include "platform/camera/CaptureSession.h"

#include <algorithm>
#include <atomic>

#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/ui/graphics/Image.h"

namespace camera {

namespace {

struct CameraState {
  std::mutex mutex;  // guards sessions
  std::vector<std::weak_ptr<CaptureSession>> sessions;
  std::atomic<bool> available{true};
  rt::ResetHook hook{[] {
    auto& state = rt::untilExit<CameraState>();
    state.available = true;
    std::lock_guard<std::mutex> guard(state.mutex);
    state.sessions.clear();
  }};
};

CameraState& cameraState() {
  auto& state = rt::untilExit<CameraState>();
  state.hook.arm();
  return state;
}

}  // namespace

std::shared_ptr<CaptureSession> CaptureSession::create() {
  auto session = std::make_shared<CaptureSession>();
  auto& state = cameraState();
  std::lock_guard<std::mutex> guard(state.mutex);
  std::erase_if(state.sessions, [](const auto& weak) { return weak.expired(); });
  state.sessions.push_back(session);
  return session;
}

bool CaptureSession::cameraAvailable() { return cameraState().available; }
void CaptureSession::setCameraAvailable(bool available) { cameraState().available = available; }

std::vector<std::shared_ptr<CaptureSession>> CaptureSession::runningSessions() {
  auto& state = cameraState();
  std::vector<std::shared_ptr<CaptureSession>> running;
  std::lock_guard<std::mutex> guard(state.mutex);
  for (const auto& weak : state.sessions)
    if (auto session = weak.lock(); session && session->isRunning() && session->hasInput()) running.push_back(session);
  return running;
}

bool CaptureSession::canAddInput() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return !input_ && cameraAvailable();
}

bool CaptureSession::addInput() {
  if (!cameraAvailable()) return false;
  std::lock_guard<std::mutex> guard(mutex_);
  if (input_) return false;
  input_ = true;
  return true;
}

void CaptureSession::removeInput() {
  std::lock_guard<std::mutex> guard(mutex_);
  input_ = false;
}

bool CaptureSession::hasInput() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return input_;
}

void CaptureSession::setFrameHandler(FrameHandler handler, std::shared_ptr<rt::Queue> queue) {
  std::lock_guard<std::mutex> guard(mutex_);
  handler_ = std::move(handler);
  queue_ = std::move(queue);
}

void CaptureSession::removeOutput() {
  std::lock_guard<std::mutex> guard(mutex_);
  handler_ = nullptr;
  queue_.reset();
}

bool CaptureSession::hasOutput() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return static_cast<bool>(handler_);
}

void CaptureSession::startRunning() {
  std::lock_guard<std::mutex> guard(mutex_);
  running_ = true;
}

void CaptureSession::stopRunning() {
  std::lock_guard<std::mutex> guard(mutex_);
  running_ = false;
}

bool CaptureSession::isRunning() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return running_;
}

bool CaptureSession::captureFrame(const std::shared_ptr<ui::Image>& frame) {
  FrameHandler handler;
  std::shared_ptr<rt::Queue> queue;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!frame || !running_ || !input_ || !handler_ || !queue_) return false;
    handler = handler_;
    queue = queue_;
  }
  queue->async([handler, frame] { handler(frame); });
  return true;
}

rt::Status CaptureSession::captureFrameFromFile(const std::filesystem::path& path) {
  auto image = ui::Image::imageWithContentsOfFile(path.string());
  if (!image.ok()) return image.status();
  if (!captureFrame(image.value())) return rt::Status::Error("CaptureSession", 1, "the camera is not capturing");
  return rt::Status::OK();
}

}  // namespace camera

#include "platform/camera/CaptureSession.h"

#include <algorithm>
#include <atomic>

#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"

namespace camera {

namespace {

struct CameraState {
  std::mutex mutex;  // guards sessions
  // Weak, so the list does not keep a session alive after its owner lets go.
  std::vector<std::weak_ptr<CaptureSession>> sessions;
  std::atomic<bool> available{true};
  CaptureSession::Access access = CaptureSession::Access::Granted;  // guarded by mutex
  std::vector<std::function<void(bool)>> asking;                    // guarded by mutex
  rt::ResetHook hook{[] {
    auto& state = rt::untilExit<CameraState>();
    state.available = true;
    std::lock_guard<std::mutex> guard(state.mutex);
    state.sessions.clear();
    state.access = CaptureSession::Access::Granted;
    // Access requests still waiting at a reset are dropped without an answer.
    state.asking.clear();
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
  // The list is pruned here, so it does not grow with sessions long gone.
  std::erase_if(state.sessions, [](const auto& weak) { return weak.expired(); });
  state.sessions.push_back(session);
  return session;
}

bool CaptureSession::cameraAvailable() { return cameraState().available; }
void CaptureSession::setCameraAvailable(bool available) { cameraState().available = available; }

std::vector<std::shared_ptr<CaptureSession>> CaptureSession::runningSessions() {
  auto& state = cameraState();
  std::vector<std::shared_ptr<CaptureSession>> running;
  // The shared mutex is held while isRunning() and hasInput() take the session's own. Code that
  // holds a session's mutex must therefore not take the shared one, or two threads could wait on
  // each other.
  std::lock_guard<std::mutex> guard(state.mutex);
  for (const auto& weak : state.sessions)
    if (auto session = weak.lock(); session && session->isRunning() && session->hasInput()) running.push_back(session);
  return running;
}

void CaptureSession::setAccess(Access access) {
  auto& state = cameraState();
  std::lock_guard<std::mutex> guard(state.mutex);
  state.access = access;
}

void CaptureSession::requestAccess(std::function<void(bool granted)> answer) {
  auto& state = cameraState();
  Access access;
  {
    std::lock_guard<std::mutex> guard(state.mutex);
    access = state.access;
    if (access == Access::Asking) {
      // Kept until answerAccess(), which answers all the waiting requests together.
      state.asking.push_back(std::move(answer));
      return;
    }
  }
  // Answered in a later turn even when the access is already known, so the callback does not run
  // inside this call. It gets the access read above, not a newer one.
  rt::mainQueue()->async([answer = std::move(answer), access] { answer(access == Access::Granted); });
}

void CaptureSession::answerAccess(bool granted) {
  auto& state = cameraState();
  std::vector<std::function<void(bool)>> asking;
  {
    std::lock_guard<std::mutex> guard(state.mutex);
    state.access = granted ? Access::Granted : Access::Refused;
    // The new access and the emptying of the list share one lock, so a request either is in this
    // batch or already sees the decision; none is left waiting.
    asking.swap(state.asking);
  }
  for (auto& answer : asking) rt::mainQueue()->async([answer = std::move(answer), granted] { answer(granted); });
}

std::shared_ptr<CameraDevice> CaptureSession::device() const {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // The fallback below runs after the lock is released and is not stored, so a session without a
    // device looks it up anew each time.
    if (device_) return device_;
  }
  return CameraDevice::deviceWithPosition(CameraDevice::kBack);
}

void CaptureSession::setDevice(std::shared_ptr<CameraDevice> device) {
  std::unique_lock<std::mutex> guard(mutex_);
  // Compared before the move. Going from no device to the back camera counts as a switch, although
  // the fallback was the same camera.
  const bool switched = device != device_;
  device_ = std::move(device);
  // Until something is fed, each camera sees a scene of its own.
  if (switched && !fed_ && running_ && input_) showScene(guard);
}

void CaptureSession::captureStill(double scaleAndCrop, StillHandler handler) {
  std::shared_ptr<ui::Image> frame;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // A session that is stopped or has no input gives a null still, and the handler is called all
    // the same.
    if (running_ && input_) frame = lastFrame_;
  }
  std::shared_ptr<ui::Image> still;
  if (frame) {
    // Factors below 1 count as 1, which returns the frame uncropped.
    const double factor = std::clamp(scaleAndCrop, 1.0, kMaxScaleAndCropFactor);
    const ui::Size size = frame->size();
    // The crop keeps the centre: a 640 by 480 frame at factor 2 keeps 320 by 240 starting at (160,
    // 120).
    const ui::Size kept{size.width / factor, size.height / factor};
    still = factor == 1.0 ? frame
                          : frame->croppedToRect({(size.width - kept.width) / 2, (size.height - kept.height) / 2,
                                                  kept.width, kept.height});
  }
  rt::mainQueue()->async([handler = std::move(handler), still] { handler(still); });
}

bool CaptureSession::canAddInput() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return !input_ && cameraAvailable();
}

bool CaptureSession::addInput() {
  if (!cameraAvailable()) return false;
  std::lock_guard<std::mutex> guard(mutex_);
  // Tested again under the lock, since canAddInput() says only how things stood when it was
  // called.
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
  // The handler and its queue are swapped together, so a frame is not sent to the new handler on
  // the old queue.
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
  std::unique_lock<std::mutex> guard(mutex_);
  running_ = true;
  // Needs the input to be there already, as addInput() draws no scene. A session that was fed
  // keeps its last frame on a restart.
  if (!fed_ && input_) showScene(guard);
}

// Must be entered with the lock held, and returns with it released if there was an output to
// deliver to; callers must not touch guarded members afterwards. It does not set fed_, so a later
// camera switch can still replace the scene.
void CaptureSession::showScene(std::unique_lock<std::mutex>& guard) {
  // Reads device_ directly, because device() would lock the same mutex again.
  const auto camera = device_ ? device_ : CameraDevice::deviceWithPosition(CameraDevice::kBack);
  lastFrame_ = sceneOf(camera ? camera->position() : CameraDevice::kBack);
  if (!handler_ || !queue_) return;
  auto handler = handler_;
  auto queue = queue_;
  auto frame = lastFrame_;
  // Everything the block needs has been copied, so the queue is called without the lock.
  guard.unlock();
  queue->async([handler = std::move(handler), frame = std::move(frame)] { handler(frame); });
}

std::shared_ptr<ui::Image> CaptureSession::sceneOf(int position) {
  ui::GraphicsContext scene({kSceneWidth, kSceneHeight}, 1, true);
  if (position == CameraDevice::kFront) {
    // The one holding the phone, before a warm wall.
    scene.setFillColor(ui::Color::rgb255(236, 214, 178));
    scene.fillRect({0, 0, kSceneWidth, kSceneHeight});
    scene.setFillColor(ui::Color::rgb255(70, 90, 140));
    scene.fillRect({kSceneWidth * 0.25, kSceneHeight * 0.72, kSceneWidth * 0.5, kSceneHeight * 0.28});
    scene.setFillColor(ui::Color::rgb255(244, 196, 160));
    // The ellipse spans 0.22 to 0.72 of the height and so ends where the rectangle below begins;
    // 0.36 to 0.64 of the width centres it.
    scene.addEllipseInRect({kSceneWidth * 0.36, kSceneHeight * 0.22, kSceneWidth * 0.28, kSceneHeight * 0.5});
    scene.fillPath();
    return scene.makeImage();
  }
  // The back camera: sky over grass.
  scene.setFillColor(ui::Color::rgb255(135, 190, 235));
  scene.fillRect({0, 0, kSceneWidth, kSceneHeight * 0.6});
  scene.setFillColor(ui::Color::rgb255(90, 160, 80));
  // Starts where the sky ends: 0.6 + 0.4 covers the full height, leaving no unpainted strip.
  scene.fillRect({0, kSceneHeight * 0.6, kSceneWidth, kSceneHeight * 0.4});
  return scene.makeImage();
}

std::shared_ptr<ui::Image> CaptureSession::currentFrame() const {
  // Stopping does not clear the frame, so the last one can still be read afterwards.
  std::lock_guard<std::mutex> guard(mutex_);
  return lastFrame_;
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
    if (frame && running_ && input_) {
      lastFrame_ = frame;
      // No method here clears this, so after one fed frame the drawn scenes stay away, even across
      // stop and start.
      fed_ = true;
    }
    // Without an output the answer is false, yet the frame was stored above and captureStill() can
    // use it.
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
  // This error also covers a running session that has no output.
  if (!captureFrame(image.value())) return rt::Status::Error("CaptureSession", 1, "the camera is not capturing");
  return rt::Status::OK();
}

}  // namespace camera

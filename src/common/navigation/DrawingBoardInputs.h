#pragma once

// DrawingBoardInputs: the drawing board that replays a drawing recording
// (a ".svpk" package: strokes and sound), as the screens that show one use
// it. The drawing area registers its board view under "DrawingBoard" with
// rt::ClassRegistry; the class derives from ui::View and from this. The
// board reports the end of a replay to its delegate from its own replay
// thread. Main thread only otherwise.

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SVDrawDelegate {
 public:
  virtual ~SVDrawDelegate() = default;
  // A replay reached its end; called once, on the board's replay thread.
  virtual void callbackFinishPreview() {}
};

class DrawingBoardInputs {
 public:
  static constexpr const char* kClassName = "DrawingBoard";
  virtual ~DrawingBoardInputs() = default;

  virtual void setVolume(float volume) = 0;  // 0 to 1
  virtual void setDrawDelegate(std::weak_ptr<SVDrawDelegate> delegate) = 0;
  // Stretched from the left across 320 points with the replayed time.
  virtual void setIndicator(std::shared_ptr<ui::ImageView> indicator) = 0;
  virtual void setCurTimeLabel(std::shared_ptr<ui::Label> label) = 0;
  virtual void setDurationLabel(std::shared_ptr<ui::Label> label) = 0;
  // Whether the replay may run (false holds it).
  virtual void setBPreview(bool preview) = 0;
  virtual bool bPreview() const = 0;
  // True once a replay has reached its end.
  virtual bool bPreviewFinish() const = 0;
  // Unpacks the package at `path` and replays it from the beginning.
  virtual void drawFromFile(const std::string& path) = 0;
  // Stops the board's timer and threads.
  virtual void releaseCapturePointAndDrawLineThread() = 0;
  // Invalidates and clears the replay timer, if any.
  virtual void invalidateTimer() = 0;
};

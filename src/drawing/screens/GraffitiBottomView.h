#pragma once

// GraffitiBottomView: the drawing screen's toolbar, 45 points high. Five tool
// buttons with a caption under each and the send button, in one of two
// layouts: 0 (record, pen, eraser, clear, preview) for a recording with
// voice, 1 (pen, eraser, clear, photo, camera) for a doodle. It shows the
// active tool and the record button's state ("录制", "完成", "重录"), the pen
// colour on the pen button, and reports every press to its delegate; it
// decides nothing. The preview button (layout 0) starts disabled and follows
// the "recordOrNot" notification's "status" (1 enables, 0 disables).
//
// Made with ui::View::make<GraffitiBottomView>(frame), then
// layoutTheSubViews(mode) once. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/views/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class GraffitiBottomDelegate {
 public:
  virtual ~GraffitiBottomDelegate() = default;
  virtual void doRecordInGraffitiBottom(ui::Button& /*record*/) {}
  virtual void doPenInGraffitiBottom() {}
  virtual void doEraserInGraffitiBottom() {}
  virtual void doClearInGraffitiBottom() {}
  virtual void doPreviewInGraffitiBottom() {}
  virtual void doPhotoInGraffitiBottom() {}
  virtual void doCameraInGraffitiBottom() {}
  virtual void doSendInGraffitiBottom() {}
};

class GraffitiBottomView : public ui::View {
 public:
  static constexpr const char* kRecordOrNotNotification = "recordOrNot";
  static constexpr double kHeight = 45;
  static constexpr int kColourCount = 8;

  ~GraffitiBottomView() override;
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "GraffitiBottomView"; }

  // Gives each button its images, caption and action for the mode.
  void layoutTheSubViews(int mode);
  // The selected look after a press of `pressed` (none: every tool but the first deselected).
  void layoutButtons(const std::shared_ptr<ui::Button>& pressed);
  // Shows colour `index` (0..7) on the pen button; any other index leaves it without images.
  void setPenColor(int index);
  void resetPreviewBtn(bool enabled);

  int type() const { return type_; }
  void setDelegate(std::weak_ptr<GraffitiBottomDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::vector<std::shared_ptr<ui::Button>>& buttonArray() const { return buttons_; }
  const std::vector<std::shared_ptr<ui::Label>>& labels() const { return labels_; }
  const std::shared_ptr<ui::Button>& sendBtn() const { return sendBtn_; }
  // The pen button of the layout.
  const std::shared_ptr<ui::Button>& penButton() const { return buttons_[type_ == 0 ? 1 : 0]; }

  // The swatch image names of colour `index`: normal and selected.
  static std::string penImageName(int index, bool selected);

 private:
  void press(std::size_t index);
  void pressSend();

  int type_ = 0;
  std::weak_ptr<GraffitiBottomDelegate> delegate_;
  std::vector<std::shared_ptr<ui::Button>> buttons_;
  std::vector<std::shared_ptr<ui::Label>> labels_;
  std::shared_ptr<ui::Button> sendBtn_;
};

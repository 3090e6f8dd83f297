#pragma once

// CameraBottomView: the camera screen's bottom bar: the album button (showing
// the album's newest picture), the shutter and "取消". The shutter and the
// cancel button each work once: a tap disables the button before it is
// reported. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/views/View.h"

namespace ui {
class Button;
}

class CameraBottomViewDelegate {
 public:
  virtual ~CameraBottomViewDelegate() = default;
  virtual void takePhoto() = 0;
  virtual void showAlbum() = 0;
  virtual void backTo() = 0;
};

class CameraBottomView : public ui::View {
 public:
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "CameraBottomView"; }

  void setDelegate(std::weak_ptr<CameraBottomViewDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<ui::Button>& takePhotoBtn() const { return takePhotoBtn_; }
  const std::shared_ptr<ui::Button>& albumBtn() const { return albumBtn_; }
  const std::shared_ptr<ui::Button>& backBtn() const { return backBtn_; }
  // Shows the album's newest picture on the album button (none: no picture).
  void setTheLastPhotoForTheAlbumBtn();

 private:
  std::weak_ptr<CameraBottomViewDelegate> delegate_;
  std::shared_ptr<ui::Button> takePhotoBtn_, albumBtn_, backBtn_;
};

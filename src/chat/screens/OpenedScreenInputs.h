#pragma once

// What the chat's screens hand to screens of later areas that they open by
// class name through rt::ClassRegistry, so they do not depend on them. The
// class registered under each name derives from ui::ViewController and from
// the matching inputs. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/navigation/ContactPickerInputs.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/graphics/Image.h"

// Results of the drawing screen.
class GraffitiViewDelegate {
 public:
  virtual ~GraffitiViewDelegate() = default;
  // A drawing recording: its duration in milliseconds and its package path.
  virtual void toSendGraffiti(ui::ViewController& screen, int64_t duration,
                              const std::string& videoFilePath) = 0;
  // An annotated picture.
  virtual void toSendGraffiti(ui::ViewController& screen, const std::string& imageFilePath) = 0;
};

// The drawing screen, "SVGraffitiViewController": type 0 records a drawing
// with voice over the picture, 1 doodles on it.
class GraffitiScreenInputs {
 public:
  static constexpr const char* kClassName = "SVGraffitiViewController";
  virtual ~GraffitiScreenInputs() = default;

  int type = 0;
  bool showCamera = false;
  std::shared_ptr<ui::Image> previewImage;
  std::weak_ptr<GraffitiViewDelegate> delegate;
};

// The friend-zone composer, "SVFZSendMsgViewController", with a picture to
// share and no class-circle choice when hiddenBtnSelect is set.
class FriendZoneShareInputs {
 public:
  static constexpr const char* kClassName = "SVFZSendMsgViewController";
  virtual ~FriendZoneShareInputs() = default;

  bool hiddenBtnSelect = false;
  std::string shareContent;
  std::shared_ptr<ui::Image> shareImage;
};


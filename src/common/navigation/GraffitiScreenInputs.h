#pragma once

// The drawing screen's contract, for screens of every area that open it by
// class name ("SVGraffitiViewController") through ui::makeScreen
// (kGraffitiScreen): the class registered under that name derives from ui::ViewController and from
// GraffitiScreenInputs, through which the opener hands over the kind of
// drawing (0 records a drawing with voice over the picture, 1 doodles on
// it), the background picture and the delegate that hears the result
// (GraffitiViewDelegate, held weakly). Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/controllers/ScreenName.h"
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

class GraffitiScreenInputs {
 public:
  static inline const ui::ScreenName<GraffitiScreenInputs> kGraffitiScreen{"SVGraffitiViewController"};
  // The string form, for openers not yet going through ui::makeScreen.
  static constexpr const char* kClassName = "SVGraffitiViewController";
  static inline const ui::ScreenName<GraffitiScreenInputs> kScreen{kClassName};
  virtual ~GraffitiScreenInputs() = default;

  int type = 0;
  bool showCamera = false;
  std::shared_ptr<ui::Image> previewImage;
  std::weak_ptr<GraffitiViewDelegate> delegate;
};

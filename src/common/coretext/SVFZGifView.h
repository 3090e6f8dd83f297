#pragma once

// SVFZGifView: plays an animated GIF file. The file is decoded once (giflib,
// through ui::ImageCodec) into its frames and delays (`SVFZGifViewParm`) and
// kept in a process-wide cache of kCacheSize files, least recently used
// dropped first, so a second view of the same file starts without decoding.
// The view is the GIF's pixel size, centred on the given point. startGif
// shows each frame for its delay, round and round, on the main queue's clock;
// stopGif stops and shows nothing. A file that cannot be read has no frames.
//
// Main thread only; the cache is thread-safe.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/views/View.h"

namespace ui {
class Image;
}

struct SVFZGifViewParm {
  std::vector<std::shared_ptr<ui::Image>> frames;
  std::vector<double> frameDelayTimes;  // seconds
  double totalTime = 0;
  double width = 0, height = 0;  // pixels
};

class SVFZGifView : public ui::View {
 public:
  static constexpr std::size_t kCacheSize = 20;

  std::string className() const override { return "SVFZGifView"; }
  static std::shared_ptr<SVFZGifView> create(ui::Point center, const std::string& fileURL);

  static std::vector<std::shared_ptr<ui::Image>> framesInGif(const std::string& fileURL);
  static std::shared_ptr<const SVFZGifViewParm> cacheForUrl(const std::string& fileURL);
  static void setCache(std::shared_ptr<const SVFZGifViewParm> parm, const std::string& fileURL);

  void startGif();
  void stopGif();

  const std::shared_ptr<const SVFZGifViewParm>& parm() const { return parm_; }
  // The frame shown, or -1 when none is.
  int currentFrame() const { return currentFrame_; }
  bool isAnimating() const { return animating_; }

  void drawContent(ui::GraphicsContext& context) const override;
  ~SVFZGifView() override;

 private:
  void showFrame(int index);

  std::shared_ptr<const SVFZGifViewParm> parm_;
  int currentFrame_ = -1;
  bool animating_ = false;
};

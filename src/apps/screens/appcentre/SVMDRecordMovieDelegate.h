#pragma once

// SVMDRecordMovieDelegate: hears the video the picker converted: the
// converted file's path, a still of the video and whether the conversion
// succeeded. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/graphics/Image.h"

class SVMDRecordMovieDelegate {
 public:
  virtual ~SVMDRecordMovieDelegate() = default;
  virtual void onMoviePick(const std::string& moviePath, const std::shared_ptr<ui::Image>& image, bool state) = 0;
};

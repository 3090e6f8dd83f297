#pragma once

// SVHHGImageView: the picture of a word's page, which loads itself: it shows
// its placeholder until a 200 reply whose bytes decode to an image arrives;
// anything else leaves the placeholder. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/views/ImageView.h"

namespace net {
class HttpRequest;
}

class SVHHGImageView : public ui::ImageView {
 public:
  static constexpr const char* kPlaceholder = "KElibs_default_bad_pic";
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVHHGImageView"; }
  ~SVHHGImageView() override;

  std::string url;
  void requestWebImage();
  bool isLoading() const { return request_ != nullptr; }

 private:
  std::shared_ptr<net::HttpRequest> request_;
};

#pragma once

// MyIndicatorView: a loading indicator that spins an image ("KEloading"
// unless another is given) filling the view. startAnimating shows the view
// and puts a spin under the key "rotation" (the z rotation from 0 to 2 pi in
// one second, repeating for ever); stopAnimating hides it and takes the spin
// away. The view layer applies no keyframes: the spin is kept as asked for.
// Made with ui::View::make<MyIndicatorView>(frame) or create(frame, image);
// main thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/views/ImageView.h"

class MyIndicatorView : public ui::View {
 public:
  struct Spin {
    std::string key;
    std::string keyPath;
    double from = 0;
    double to = 0;
    double duration = 0;
    bool repeatsForever = false;
  };

  static std::shared_ptr<MyIndicatorView> create(const ui::Rect& frame, const std::shared_ptr<ui::Image>& image);
  std::string className() const override { return "MyIndicatorView"; }
  void initWithFrame(const ui::Rect& frame) override;
  virtual void initWithFrame(const ui::Rect& frame, const std::shared_ptr<ui::Image>& image);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return spin_.has_value(); }
  const std::optional<Spin>& spin() const { return spin_; }
  const std::shared_ptr<ui::ImageView>& imageLayer() const { return imageLayer_; }

 private:
  std::shared_ptr<ui::ImageView> imageLayer_;
  std::optional<Spin> spin_;
};

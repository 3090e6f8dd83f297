#pragma once

// SVSkipViewController: three map pictures of one location, drawn by the
// location engine's snapshots, one under the other; a check of the map
// pictures by eye. Opened by SVCutMapTestViewController. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "platform/ui/views/ImageView.h"

class SVSkipViewController : public SVUIViewController {
 public:
  std::string className() const override { return "SVSkipViewController"; }
  void viewDidLoad() override;

  const std::vector<std::shared_ptr<ui::ImageView>>& pictures() const { return pictures_; }

 private:
  std::vector<std::shared_ptr<ui::ImageView>> pictures_;
};

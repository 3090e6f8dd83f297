#pragma once

// SVIMGPhotoToolbar: the image browser's bottom bar, "current / total" in a
// bold white label; no label with fewer than two pictures. Owned by the
// browser's view; main thread only.

#include <memory>
#include <string>
#include <vector>

#include "common/photo/SVIMGPhoto.h"
#include "platform/ui/views/View.h"

namespace ui {
class Label;
}

class SVIMGPhotoToolbar : public ui::View {
 public:
  std::string className() const override { return "SVIMGPhotoToolbar"; }
  void setPhotos(const std::vector<std::shared_ptr<SVIMGPhoto>>& photos);
  void setCurrentPhotoIndex(unsigned index);
  unsigned currentPhotoIndex() const { return currentPhotoIndex_; }
  const std::shared_ptr<ui::Label>& indexLabel() const { return indexLabel_; }

 private:
  std::shared_ptr<ui::Label> indexLabel_;
  std::size_t count_ = 0;
  unsigned currentPhotoIndex_ = 0;
};

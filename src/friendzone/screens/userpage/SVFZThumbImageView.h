#pragma once

// SVFZThumbImageView: the thumbnail mosaic of a picture post on the user's
// page: one picture fills the view, two stand side by side, three put one
// left and two stacked right, four and more show the first four in a 2 x 2
// grid, with 2 points between pieces. Each piece shows "libs_default_pic"
// until its thumbnail arrives through the HTTP proxy address.
//
// Made with ui::View::make<SVFZThumbImageView>(frame); owned by its tile.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "foundation/model/friendzone/SVFZContentModel.h"
#include "platform/ui/views/View.h"

class SVFZUserImageView;

class SVFZThumbImageView : public ui::View {
 public:
  static constexpr std::size_t kMaxPieces = 4;

  std::string className() const override { return "SVFZThumbImageView"; }
  void setModels(const std::shared_ptr<SVFZResourceModels>& models);
  const std::shared_ptr<SVFZResourceModels>& models() const { return models_; }
  const std::vector<std::shared_ptr<SVFZUserImageView>>& pieces() const { return pieces_; }

 private:
  std::shared_ptr<SVFZResourceModels> models_;
  std::vector<std::shared_ptr<SVFZUserImageView>> pieces_;
};

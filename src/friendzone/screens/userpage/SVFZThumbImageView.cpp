/*
 * Rebuilds the mosaic from scratch on each setModels call: it drops the old pieces, works out one
 * frame per shown picture from the view's current bounds, then creates an image view for each
 * frame.
 */
#include "friendzone/screens/userpage/SVFZThumbImageView.h"

#include <algorithm>

#include "common/helpers/SVFDUserCenter.h"
#include "common/photo/SVFZPhotoView.h"
#include "platform/ui/graphics/Image.h"

void SVFZThumbImageView::setModels(const std::shared_ptr<SVFZResourceModels>& models) {
  for (const auto& piece : pieces_) piece->removeFromSuperview();
  pieces_.clear();
  models_ = models;
  // A null list gives a count of 0 and no frames, so the loop below never touches models.
  const std::size_t count = models ? std::min(models->count(), kMaxPieces) : 0;
  const double w = bounds().width();
  const double h = bounds().height();
  std::vector<ui::Rect> frames;
  switch (count) {
    case 1:
      frames = {{0, 0, w, h}};
      break;
    case 2:
      frames = {{0, 0, w / 2 - 1, h}, {w / 2 + 1, 0, w / 2 - 1, h}};
      break;
    case 3:
      // At 80 x 80 the columns are 39 wide, at x 0 and x 41, and the two right pieces are 39 high.
      frames = {{0, 0, w / 2 - 1, h}, {w / 2 + 1, 0, w / 2 - 1, h / 2 - 1}, {w / 2 + 1, h / 2 + 1, w / 2 - 1, h / 2 - 1}};
      break;
    case 4:
      // The order runs down the left column first, so the second picture lies under the first.
      frames = {{0, 0, w / 2 - 1, h / 2 - 1},
                {0, h / 2 + 1, w / 2 - 1, h / 2 - 1},
                {w / 2 + 1, 0, w / 2 - 1, h / 2 - 1},
                {w / 2 + 1, h / 2 + 1, w / 2 - 1, h / 2 - 1}};
      break;
    default:
      break;
  }
  for (std::size_t i = 0; i < frames.size(); ++i) {
    auto piece = ui::View::make<SVFZUserImageView>(frames[i]);
    piece->setClipsToBounds(true);
    piece->setImage(ui::Image::named("libs_default_pic"), false);
    if (auto item = models->objectAtIndexAs<SVFZResourceModel>(i)) {
      const std::string thumbnail = item->thumbnail().value_or("");
      if (!thumbnail.empty()) piece->setImageURLForURL(SVFDUserCenter::getHttpProxyUrl(thumbnail));
    }
    addSubview(piece);
    pieces_.push_back(piece);
  }
}

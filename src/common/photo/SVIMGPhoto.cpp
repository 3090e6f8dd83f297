/*
 * Ties a picture to its thumbnail view, copying what that view shows at the time of the call.
 */
#include "common/photo/SVIMGPhoto.h"

#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/views/ImageView.h"

void SVIMGPhoto::setSrcImageView(const std::shared_ptr<ui::ImageView>& view) {
  srcImageView_ = view;
  placeholder_ = view ? view->image() : nullptr;
  capture_ = view && view->clipsToBounds() ? ui::snapshot(*view) : nullptr;
}

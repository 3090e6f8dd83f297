/*
 * Builds the view in two steps, construction and then initWithFrame, which makes the content view;
 * until then contentView() is null.
 */
#include "location/SVSEAnnotionView.h"

std::shared_ptr<SVSEAnnotionView> SVSEAnnotionView::create(std::shared_ptr<mapkit::Annotation> annotation,
                                                           std::string reuseIdentifier) {
  auto view = std::make_shared<SVSEAnnotionView>(std::move(annotation), std::move(reuseIdentifier));
  view->initWithFrame({{0, 0}, kSize});
  return view;
}

void SVSEAnnotionView::initWithFrame(const ui::Rect& frame) {
  mapkit::AnnotationView::initWithFrame(frame);
  // The centre moves up 55 pt; with half the height, 40, the lower edge ends 15 pt above the
  // point.
  setCenterOffset({0, -55});
  contentView_ = ui::View::create({{5, 5}, {kSize.width - 15, kSize.height - 15}});
  contentView_->setBackgroundColor(ui::Color::clear());
  contentView_->layer().setShadowOpacity(0.5);
  contentView_->layer().setShadowOffset({0, 1});
  addSubview(contentView_);
}

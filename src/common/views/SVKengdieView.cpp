/*
 * Overrides the content-drawing hook with an empty body, leaving the context untouched.
 */
#include "common/views/SVKengdieView.h"

void SVKengdieView::drawContent(ui::GraphicsContext& /*context*/) const {}

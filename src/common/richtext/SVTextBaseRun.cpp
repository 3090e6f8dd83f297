/*
 * Applying a run stores a shared reference to it in the string, so a shared_ptr must already own
 * it.
 */
#include "common/richtext/SVTextBaseRun.h"

#include "platform/ui/text/AttributedString.h"

void SVTextBaseRun::replaceTextWithAttributedString(ui::AttributedString& string) {
  string.addAttribute(kRunAttribute, std::static_pointer_cast<rt::Object>(shared_from_this()), range_);
}

bool SVTextBaseRun::drawRunWithRect(ui::GraphicsContext&, const ui::Rect&) { return false; }

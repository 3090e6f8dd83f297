/*
 * Fallback for parse classes: whatever the text or style, it gives no runs and the default
 * parameters, through one shared instance built on the first call.
 */
#include "common/coretext/SVFZCoreTextParseBase.h"

const std::shared_ptr<SVFZCoreTextParseBase>& SVFZCoreTextParseBase::shared() {
  static const std::shared_ptr<SVFZCoreTextParseBase> instance = std::make_shared<SVFZCoreTextParseBase>();
  return instance;
}

std::optional<SVFZCoreTextBase::RunArray> SVFZCoreTextParseBase::parseOfText(const std::shared_ptr<rt::Object>&,
                                                                              const ui::Rect&, int) const {
  return std::nullopt;
}

SVFZCoreTextDrawBaseParm SVFZCoreTextParseBase::baseParmForStyle(int) const { return {}; }

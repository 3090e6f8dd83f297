#pragma once

// SVFZTextBaseUrlRun: one link recognised in a text: the link as it is shown
// and opened, and where it lies in the text (UTF-16 units). originFont is
// there for callers; the recognisers leave it unset.

#include <optional>
#include <string>

#include "platform/runtime/text/Range.h"
#include "platform/ui/style/Font.h"

struct SVFZTextBaseUrlRun {
  std::string originString;
  std::optional<ui::Font> originFont;
  rt::Range range;
};

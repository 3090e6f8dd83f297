#pragma once

// SVFZCoreTextParseBase: a parse class of the rich-text label: it turns the
// label's text (a string, SVFZLabelText, or an object the class knows) into
// runs for a style and gives the style's base parameters (line spacing,
// insets, base font). The base parses nothing and gives the defaults.
// SVFZLabelPase is the default class; the blog label has its own. Parse
// classes are stateless and shared; thread-safe.

#include <memory>
#include <optional>
#include <string>

#include "common/coretext/SVFZCoreTextBase.h"
#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/style/Font.h"

struct SVFZCoreTextDrawBaseParm {
  double lineSpacing = 10;
  ui::EdgeInsets edgeInset{5, 10, 5, 10};
  ui::Font baseFont = ui::Font::systemFont(15);
};

// A label's text given as a plain string.
class SVFZLabelText : public rt::Object {
 public:
  explicit SVFZLabelText(std::string text) : text(std::move(text)) {}
  static std::shared_ptr<SVFZLabelText> create(std::string text) {
    return std::make_shared<SVFZLabelText>(std::move(text));
  }
  std::string className() const override { return "SVFZLabelText"; }
  std::string text;
};

class SVFZCoreTextParseBase {
 public:
  virtual ~SVFZCoreTextParseBase() = default;
  static const std::shared_ptr<SVFZCoreTextParseBase>& shared();

  virtual std::optional<SVFZCoreTextBase::RunArray> parseOfText(const std::shared_ptr<rt::Object>& text,
                                                                 const ui::Rect& rect, int style) const;
  virtual SVFZCoreTextDrawBaseParm baseParmForStyle(int style) const;
};

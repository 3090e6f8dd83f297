#pragma once

// AttributedString: text with attributes over ranges, counted in UTF-16 code
// units as on the platform. Attributes are a font, a colour, an underline, a
// paragraph style, an attachment (an image standing in for one U+FFFC
// character) and custom attributes by key, holding either a JSON value or an
// object. A mutable value type (copying copies the text and the attribute
// runs, sharing attachment and object values); any thread, one at a time.
//
// Ranges outside the text are clipped to it; an operation whose range starts
// past the end does nothing and returns false.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/text/Range.h"
#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/style/Color.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/style/TextStyle.h"

namespace ui {

class Image;

// An image laid out as one character. bounds.size is the box it takes;
// bounds.origin.y lifts its bottom above the baseline (negative: below).
struct TextAttachment {
  std::shared_ptr<Image> image;
  Rect bounds;
};

struct ParagraphStyle {
  double lineSpacing = 0;  // added between the lines of the text
  TextAlignment alignment = TextAlignment::Left;
  LineBreakMode lineBreakMode = LineBreakMode::WordWrap;

  // Copies with one setting changed, for building styles in one expression.
  ParagraphStyle withLineSpacing(double spacing) const;
  ParagraphStyle withAlignment(TextAlignment value) const;
  ParagraphStyle withLineBreakMode(LineBreakMode mode) const;
  bool operator==(const ParagraphStyle&) const = default;
};

struct TextAttributes {
  std::optional<Font> font;
  std::optional<Color> color;
  UnderlineStyle underline = UnderlineStyle::None;
  std::optional<ParagraphStyle> paragraph;
  std::shared_ptr<TextAttachment> attachment;
  rt::Json custom = rt::Json::object();                        // key -> JSON value
  std::map<std::string, std::shared_ptr<rt::Object>> objects;  // key -> object

  // Copies with one attribute set, for building attributes in one expression:
  // TextAttributes().withFont(f).withColor(c).
  TextAttributes withFont(const Font& value) const;
  TextAttributes withColor(const Color& value) const;
  TextAttributes withUnderline(UnderlineStyle value) const;
  TextAttributes withParagraph(const ParagraphStyle& value) const;
  TextAttributes withAttachment(std::shared_ptr<TextAttachment> value) const;
  TextAttributes withAttribute(const std::string& key, const rt::Json& value) const;
  TextAttributes withAttribute(const std::string& key, std::shared_ptr<rt::Object> value) const;

  // Every field of `other` that is set replaces ours; custom keys merge.
  void merge(const TextAttributes& other);
  bool operator==(const TextAttributes& other) const;
};

class AttributedString {
 public:
  // The object replacement character an attachment stands on.
  static constexpr const char* kAttachmentCharacter = "\uFFFC";

  AttributedString() = default;
  explicit AttributedString(std::string_view text, TextAttributes attributes = {});
  // One U+FFFC carrying the attachment.
  static AttributedString withAttachment(std::shared_ptr<TextAttachment> attachment);

  std::string string() const;  // UTF-8
  const std::u16string& utf16() const { return text_; }
  std::size_t length() const { return text_.size(); }

  // The attributes at a UTF-16 index, and the range of the run that has them.
  TextAttributes attributesAtIndex(std::size_t index, rt::Range* effectiveRange = nullptr) const;
  // Runs of equal attributes, in order.
  struct Run {
    rt::Range range;
    TextAttributes attributes;
  };
  std::vector<Run> runs() const;

  // Attribute edits over a range.
  bool setAttributes(const TextAttributes& attributes, rt::Range range);
  bool addAttributes(const TextAttributes& attributes, rt::Range range);
  bool addFont(const Font& font, rt::Range range);
  bool addColor(const Color& color, rt::Range range);
  bool addUnderline(UnderlineStyle style, rt::Range range);
  bool addParagraphStyle(const ParagraphStyle& style, rt::Range range);
  bool addAttribute(const std::string& key, const rt::Json& value, rt::Range range);
  bool addAttribute(const std::string& key, std::shared_ptr<rt::Object> value, rt::Range range);
  bool removeAttribute(const std::string& key, rt::Range range);

  // Text edits.
  void append(const AttributedString& other);
  void appendString(std::string_view text, const TextAttributes& attributes = {});
  bool insert(const AttributedString& other, std::size_t index);
  // The new text takes the attributes of the first replaced character (or of
  // the character before an empty range).
  bool replaceCharacters(rt::Range range, std::string_view text);
  bool deleteCharacters(rt::Range range);
  AttributedString substring(rt::Range range) const;

  bool operator==(const AttributedString& other) const;

 private:
  struct Span {
    std::size_t length = 0;
    TextAttributes attributes;
  };
  std::optional<rt::Range> clip(rt::Range range) const;
  // Splits spans so that `at` is a span boundary; returns the index of the span starting there.
  std::size_t splitAt(std::size_t at);
  template <typename Edit>
  bool editRange(rt::Range range, Edit edit);
  void coalesce();

  std::u16string text_;
  std::vector<Span> spans_;  // lengths sum to text_.size()
};

}  // namespace ui

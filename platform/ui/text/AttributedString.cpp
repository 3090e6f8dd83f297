/*
 * Keeps UTF-16 text beside a list of attribute spans that store lengths, not positions; a span's
 * start is the sum of the lengths before it. Edits clip their range, split spans so that the range
 * begins and ends on span boundaries, change the whole spans between, then coalesce equal
 * neighbours. Text edits must change the text and the spans by the same amount, or later lookups
 * drift. Attribute values are built by copying, through the with... methods, or combined by merge.
 */
#include "platform/ui/text/AttributedString.h"

#include <algorithm>

#include "platform/ui/text/TextSegmenter.h"

namespace ui {

namespace {

// Copies the base, lets the callback change the copy and returns it, so the with... methods leave
// their own object untouched and can be chained.
template <typename T, typename Field>
T with(const T& base, Field field) {
  T copy = base;
  field(copy);
  return copy;
}

}  // namespace

ParagraphStyle ParagraphStyle::withLineSpacing(double spacing) const {
  return with(*this, [&](ParagraphStyle& p) { p.lineSpacing = spacing; });
}
ParagraphStyle ParagraphStyle::withAlignment(TextAlignment value) const {
  return with(*this, [&](ParagraphStyle& p) { p.alignment = value; });
}
ParagraphStyle ParagraphStyle::withLineBreakMode(LineBreakMode mode) const {
  return with(*this, [&](ParagraphStyle& p) { p.lineBreakMode = mode; });
}

TextAttributes TextAttributes::withFont(const Font& value) const {
  return with(*this, [&](TextAttributes& a) { a.font = value; });
}
TextAttributes TextAttributes::withColor(const Color& value) const {
  return with(*this, [&](TextAttributes& a) { a.color = value; });
}
TextAttributes TextAttributes::withUnderline(UnderlineStyle value) const {
  return with(*this, [&](TextAttributes& a) { a.underline = value; });
}
TextAttributes TextAttributes::withParagraph(const ParagraphStyle& value) const {
  return with(*this, [&](TextAttributes& a) { a.paragraph = value; });
}
TextAttributes TextAttributes::withAttachment(std::shared_ptr<TextAttachment> value) const {
  return with(*this, [&](TextAttributes& a) { a.attachment = std::move(value); });
}
TextAttributes TextAttributes::withAttribute(const std::string& key, const rt::Json& value) const {
  return with(*this, [&](TextAttributes& a) { a.custom[key] = value; });
}
TextAttributes TextAttributes::withAttribute(const std::string& key,
                                             std::shared_ptr<rt::Object> value) const {
  return with(*this, [&](TextAttributes& a) { a.objects[key] = std::move(value); });
}

// Merging can add or replace but not clear: an unset field, or an underline of None, in the other
// set leaves ours as it is. To remove such values use setAttributes, which replaces the whole set.
void TextAttributes::merge(const TextAttributes& other) {
  if (other.font) font = other.font;
  if (other.color) color = other.color;
  if (other.underline != UnderlineStyle::None) underline = other.underline;
  if (other.paragraph) paragraph = other.paragraph;
  if (other.attachment) attachment = other.attachment;
  if (other.custom.is_object()) {
    for (const auto& [key, value] : other.custom.items()) custom[key] = value;
  }
  for (const auto& [key, value] : other.objects) objects[key] = value;
}

// Attachments and object values compare by pointer, so two separately made attachments with the
// same image count as different and keep their spans apart.
bool TextAttributes::operator==(const TextAttributes& o) const {
  return font == o.font && color == o.color && underline == o.underline &&
         paragraph == o.paragraph && attachment == o.attachment && custom == o.custom &&
         objects == o.objects;
}

AttributedString::AttributedString(std::string_view text, TextAttributes attributes)
    : text_(TextSegmenter::toUtf16(text)) {
  // Empty text gets no span and its attributes are dropped, which keeps zero-length spans out of
  // the list.
  if (!text_.empty()) spans_.push_back(Span{text_.size(), std::move(attributes)});
}

AttributedString AttributedString::withAttachment(std::shared_ptr<TextAttachment> attachment) {
  TextAttributes attributes;
  attributes.attachment = std::move(attachment);
  return AttributedString(kAttachmentCharacter, std::move(attributes));
}

std::string AttributedString::string() const { return TextSegmenter::toUtf8(text_); }

// With spans of 3 and 2, index 3 fails 3 < 3, moves the start to 3 and matches 3 < 5, giving the
// range at 3 of length 2. An index at or past the end gives default attributes and a default
// range.
TextAttributes AttributedString::attributesAtIndex(std::size_t index, rt::Range* effective) const {
  std::size_t start = 0;
  for (const Span& span : spans_) {
    if (index < start + span.length) {
      if (effective) *effective = rt::Range{start, span.length};
      return span.attributes;
    }
    start += span.length;
  }
  if (effective) *effective = rt::Range{};
  return {};
}

std::vector<AttributedString::Run> AttributedString::runs() const {
  std::vector<Run> out;
  std::size_t start = 0;
  for (const Span& span : spans_) {
    out.push_back(Run{rt::Range{start, span.length}, span.attributes});
    start += span.length;
  }
  return out;
}

// A location equal to the text length is allowed and yields an empty range. Taking the minimum
// with the remaining length avoids adding location and length, which could overflow: in 5 units,
// location 3 with length 10 becomes length 2.
std::optional<rt::Range> AttributedString::clip(rt::Range range) const {
  if (!range.found() || range.location > text_.size()) return std::nullopt;
  range.length = std::min(range.length, text_.size() - range.location);
  return range;
}

// Splitting one span of 5 at 2 leaves spans of 2 and 3 and returns 1. A position already on a
// boundary changes nothing, and the end of the text returns the span count, which serves as an
// exclusive upper bound. Callers coalesce afterwards, since both halves carry equal attributes.
std::size_t AttributedString::splitAt(std::size_t at) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < spans_.size(); ++i) {
    if (start == at) return i;
    if (at < start + spans_[i].length) {
      // The tail must be measured before the next line shortens the span it comes from.
      Span tail{start + spans_[i].length - at, spans_[i].attributes};
      spans_[i].length = at - start;
      spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
      return i + 1;
    }
    start += spans_[i].length;
  }
  return spans_.size();
}

template <typename Edit>
bool AttributedString::editRange(rt::Range range, Edit edit) {
  const auto r = clip(range);
  if (!r) return false;
  // An empty range within the text counts as success, though nothing is edited.
  if (r->length == 0) return true;
  // The start is split first because a later split at the end inserts only after it, leaving this
  // index valid; in the other order the end index could be off by one. For 10 units in one span
  // and a range at 2 of length 3, the spans become 2, 3 and 5, the indexes are 1 and 2, and only
  // the middle span is edited.
  const std::size_t first = splitAt(r->location);
  const std::size_t last = splitAt(r->end());
  for (std::size_t i = first; i < last; ++i) edit(spans_[i].attributes);
  coalesce();
  return true;
}

// Restores the rule that neighbouring spans differ and none is empty. The runs handed out and
// operator== depend on it, since both take spans as they stand.
void AttributedString::coalesce() {
  std::vector<Span> out;
  for (Span& span : spans_) {
    if (span.length == 0) continue;
    if (!out.empty() && out.back().attributes == span.attributes) {
      out.back().length += span.length;
    } else {
      out.push_back(std::move(span));
    }
  }
  spans_ = std::move(out);
}

bool AttributedString::setAttributes(const TextAttributes& attributes, rt::Range range) {
  return editRange(range, [&](TextAttributes& a) { a = attributes; });
}

bool AttributedString::addAttributes(const TextAttributes& attributes, rt::Range range) {
  return editRange(range, [&](TextAttributes& a) { a.merge(attributes); });
}

bool AttributedString::addFont(const Font& font, rt::Range range) {
  return editRange(range, [&](TextAttributes& a) { a.font = font; });
}

bool AttributedString::addColor(const Color& color, rt::Range range) {
  return editRange(range, [&](TextAttributes& a) { a.color = color; });
}

// Assigns directly, so None removes an underline here, unlike in a merge.
bool AttributedString::addUnderline(UnderlineStyle style, rt::Range range) {
  return editRange(range, [&](TextAttributes& a) { a.underline = style; });
}

bool AttributedString::addParagraphStyle(const ParagraphStyle& style, rt::Range range) {
  return editRange(range, [&](TextAttributes& a) { a.paragraph = style; });
}

bool AttributedString::addAttribute(const std::string& key, const rt::Json& value,
                                    rt::Range range) {
  return editRange(range, [&](TextAttributes& a) { a.custom[key] = value; });
}

bool AttributedString::addAttribute(const std::string& key, std::shared_ptr<rt::Object> value,
                                    rt::Range range) {
  // The pointer is copied, not moved, because the callback runs once per span and a move would
  // leave later spans with null.
  return editRange(range, [&](TextAttributes& a) { a.objects[key] = value; });
}

// JSON values and objects live in separate maps, so one key can be present in both; it is erased
// from each.
bool AttributedString::removeAttribute(const std::string& key, rt::Range range) {
  return editRange(range, [&](TextAttributes& a) {
    a.custom.erase(key);
    a.objects.erase(key);
  });
}

void AttributedString::append(const AttributedString& other) {
  text_ += other.text_;
  spans_.insert(spans_.end(), other.spans_.begin(), other.spans_.end());
  coalesce();
}

void AttributedString::appendString(std::string_view text, const TextAttributes& attributes) {
  append(AttributedString(text, attributes));
}

// The index is not clipped: one past the length is refused before anything changes, while one
// equal to the length appends. Inserting at 2 into a single span of 5 gives 2, the new spans, then
// 3, which join again where attributes match.
bool AttributedString::insert(const AttributedString& other, std::size_t index) {
  if (index > text_.size()) return false;
  const std::size_t at = splitAt(index);
  text_.insert(index, other.text_);
  spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(at), other.spans_.begin(),
                other.spans_.end());
  coalesce();
  return true;
}

bool AttributedString::replaceCharacters(rt::Range range, std::string_view text) {
  const auto r = clip(range);
  if (!r) return false;
  // An empty range at 4 borrows from the character at 3; at 0 there is none before it, so the
  // character at 0 is used.
  const std::size_t from = r->length > 0 || r->location == 0 ? r->location : r->location - 1;
  // Read before the deletion, which may remove the only span holding these attributes.
  TextAttributes attributes = attributesAtIndex(from);
  if (!deleteCharacters(*r)) return false;
  return insert(AttributedString(text, std::move(attributes)), r->location);
}

// The erased spans' lengths add up to exactly the number of units erased from the text, so the two
// stay in step.
bool AttributedString::deleteCharacters(rt::Range range) {
  const auto r = clip(range);
  if (!r) return false;
  if (r->length == 0) return true;
  const std::size_t first = splitAt(r->location);
  const std::size_t last = splitAt(r->end());
  spans_.erase(spans_.begin() + static_cast<std::ptrdiff_t>(first),
               spans_.begin() + static_cast<std::ptrdiff_t>(last));
  text_.erase(r->location, r->length);
  coalesce();
  return true;
}

AttributedString AttributedString::substring(rt::Range range) const {
  AttributedString out;
  const auto r = clip(range);
  if (!r) return out;
  out = *this;
  // The tail goes first so that the prefix positions still hold. For 10 units and a range at 3 of
  // length 4, this drops 3 units from 7 and the next line drops the first 3, leaving 4.
  out.deleteCharacters(rt::Range{r->end(), out.length() - r->end()});
  out.deleteCharacters(rt::Range{0, r->location});
  return out;
}

// Comparing run by run works because equal neighbours have been joined, so the same styling gives
// the same runs whatever edits led to it.
bool AttributedString::operator==(const AttributedString& o) const {
  if (text_ != o.text_) return false;
  const auto a = runs(), b = o.runs();
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].range != b[i].range || !(a[i].attributes == b[i].attributes)) return false;
  }
  return true;
}

}  // namespace ui

#pragma once

// NSStringExtension: the string additions the whole application uses: the
// localisation shortcut _tr, Base64 and MD5 forms, HTML entities, the URL
// escaping of form values, POSIX pattern matching, text height measuring, the
// index letter of a name and the relative time text. The receiver of an
// instance operation is the first argument. Stateless, thread-safe; nothing
// fails: an unusable input gives nothing, NO or "".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/geometry/Geometry.h"

class NSStringExtension {
 public:
  // The localized text of the key (rt::tr); the key itself when there is none.
  static std::string _tr(std::string_view key);

  // Standard Base64 of the UTF-8 bytes; "" for "".
  // No caller: kept because it is one of the text helpers offered to the screens.
  static std::string base64encode(std::string_view receiver);
  // & < > and the double quote replaced by "&amp;", "&lt;", "&gt;", "&quot;".
  // No caller: kept because it is one of the text helpers offered to the screens.
  static std::string escapeHTML(std::string_view receiver);
  // The four entities turned back; any other "&" is kept as it is.
  // No caller: kept because it is one of the text helpers offered to the screens.
  static std::string unescapeHTML(std::string_view receiver);

  // The text percent-escaped as a legacy URL (UTF-8), then & + , / : ; = ? @
  // escaped, space made "+", and tab, #, <, >, double quote and line feed
  // escaped. Texts are UTF-8 throughout, so no encoding argument is taken.
  // No caller: kept because it is one of the text helpers offered to the screens.
  static std::string encodeString(std::string_view text);

  // YES when the POSIX extended regular expression matches somewhere in the
  // receiver; then, when `substrings` is given, one entry per capture group is
  // appended (the group's text, or "" for a group that took no part). NO when
  // the pattern does not compile or does not match.
  static bool matches(std::string_view receiver, std::string_view pattern,
                      std::vector<std::string>* substrings = nullptr);

  // The MD5 digest of the UTF-8 bytes as 32 upper-case hexadecimal digits; "" for "".
  static std::string MD5(std::string_view receiver);

  // The names joined with "#"; nothing for an empty list.
  // No caller: kept because it is one of the text helpers offered to the screens.
  static std::optional<std::string> keyNames(const std::vector<std::string>& names);

  // The height the text needs at `width` in the named font: top padding twice,
  // plus the laid-out height (rt's text metric model), plus 1, truncated; 0 for
  // an empty text. The left padding is not used.
  static double measureFrameHeightForText(std::string_view text, const std::string& fontName, double fontSize,
                                          double width, double paddingTop, double paddingLeft);
  // measureFrameHeightForText of the receiver with the insets' top and left.
  static double labelHeightWithWidth(std::string_view receiver, double width, const std::string& fontName,
                                     double fontSize, const ui::EdgeInsets& padding);

  // The index letter of a name: the lower-case pinyin initial of a leading
  // Chinese character ("#" when it has none), a leading Latin letter as it is,
  // "#" for anything else; nothing for "".
  // No caller: kept because it is one of the text helpers offered to the screens.
  static std::optional<std::string> getFirstCharacter(std::string_view receiver);

  // The time stamp (milliseconds since 1970) relative to now: "刚刚",
  // "%d分钟前", "HH:mm" for earlier today, "昨天HH:mm", "前天HH:mm", "MM-dd HH:mm".
  static std::string getDate(double milliseconds);
};

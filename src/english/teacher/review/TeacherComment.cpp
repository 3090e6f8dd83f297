/*
 * Builds the address of the comment request and reads its reply. pathAndQuery() passes the text
 * through encode() itself, so callers hand over plain text; confirmed() then turns the reply into
 * yes, no or nothing.
 */
#include "english/teacher/review/TeacherComment.h"

#include <unicode/uchar.h>

#include "english/session/SVKECSXYY.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/values/JsonValue.h"

namespace teacher_comment_detail {
namespace {

// The ASCII characters of a class; after the first pass the text is ASCII.
template <typename Test>
std::string asciiWhere(Test test) {
  std::string chars;
  for (UChar32 c = 0x20; c < 0x7F; ++c) {
    if (test(c)) chars.push_back(static_cast<char>(c));
  }
  return chars;
}

}  // namespace
}  // namespace teacher_comment_detail

std::string TeacherComment::trimmed(const std::string& text) {
  const char* blank = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(blank);
  // Text of blanks alone has no first character to keep, and substr() would throw on npos.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

std::string TeacherComment::encode(const std::string& text) {
  using teacher_comment_detail::asciiWhere;
  // The sets of characters to keep are built once, on first use. No printable ASCII character is
  // unassigned, so this one is empty and the second pass escapes everything.
  static const std::string unassigned =
      asciiWhere([](UChar32 c) { return u_charType(c) == U_UNASSIGNED; });
  static const std::string symbols = asciiWhere([](UChar32 c) {
    const auto type = u_charType(c);
    return type == U_MATH_SYMBOL || type == U_CURRENCY_SYMBOL || type == U_MODIFIER_SYMBOL ||
           type == U_OTHER_SYMBOL;
  });
  const std::string first = rt::percentEscape(text, rt::kUrlLegalCharacters);
  const std::string second = rt::percentEscape(first, unassigned);
  // "%" counts as punctuation, not as a symbol, so this pass escapes the signs of the pass before:
  // a letter "a" entering the second pass becomes "%61", then "%25%36%31".
  return rt::percentEscape(second, symbols);
}

std::string TeacherComment::pathAndQuery(const std::string& accessToken, int type,
                                         const std::string& text, int userId, long long swId) {
  return std::string(kPath) + "?" + SVKECSXYY::teacherSignature(accessToken, OAuthQuery::Escaping::kRaw) +
         "&type=" + std::to_string(type) + "&msgcont=" + encode(text) +
         "&uid=" + std::to_string(userId) + "&swid=" + std::to_string(swId);
}

std::optional<bool> TeacherComment::confirmed(const std::string& reply) {
  auto json = rt::parseJson(reply);
  if (!json || !json->is_object()) return std::nullopt;
  // Another "ret" gives nothing rather than false, so callers must tell an empty result from a
  // reply that did not confirm.
  if (rt::stringValue(rt::valueForKey(*json, "ret")) != "0") return std::nullopt;
  return rt::longLongValue(rt::valueForKey(*json, "data")) != 0 &&
         rt::stringValue(rt::valueForKey(*json, "msg")) == "success";
}

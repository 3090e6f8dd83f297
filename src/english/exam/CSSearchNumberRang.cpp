/*
 * Cuts a sentence at its colons and joins the pieces again with spaces, leaving out a first piece
 * that is a single word. The split keeps empty parts, so fewer than two parts means there was no
 * colon and the sentence returns unchanged.
 */
#include "english/exam/CSSearchNumberRang.h"

#include <string_view>
#include <vector>

namespace {

// The parts between colons (ASCII or full-width), empty ones kept.
std::vector<std::string> splitAtColons(const std::string& text) {
  static constexpr std::string_view kWide = "\xEF\xBC\x9A";  // "："
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ':') {
      parts.emplace_back();
      ++i;
    } else if (text.compare(i, kWide.size(), kWide) == 0) {
      parts.emplace_back();
      i += kWide.size();
    } else {
      parts.back() += text[i++];
    }
  }
  return parts;
}

std::size_t piecesAtSpaces(const std::string& text) {
  std::size_t pieces = 1;
  for (char c : text) pieces += c == ' ' ? 1 : 0;
  return pieces;
}

}  // namespace

std::string CSSearchNumberRang::newStringDeleteLaji(const std::string& sentence) {
  std::vector<std::string> parts = splitAtColons(sentence);
  if (parts.size() < 2) return sentence;
  const std::string& first = parts.front();
  const std::size_t start = first.find_first_not_of(' ');
  const std::string label = start == std::string::npos ? first : first.substr(start);
  // Leading spaces are ignored for this test. "Tom:Hi" has one piece, so joining starts at part 1;
  // "Old Tom:Hi" has two and gives "Old Tom Hi".
  std::size_t from = piecesAtSpaces(label) == 1 ? 1 : 0;
  std::string result;
  for (std::size_t i = from; i < parts.size(); ++i) {
    if (i > from) result += ' ';
    result += parts[i];
  }
  return result;
}

/*
 * Reduces editor HTML to one line of words and picture addresses, then cuts that line into runs.
 * plainText does the first step with regular expressions; parseOfText lets SVFZTextUrlRun find the
 * addresses and walks over them in order, making text runs of what lies between. Because a picture
 * survives the first step only as its address, the spaces put around it matter to the second.
 */
#include "common/coretext/SVFZNetImageParse.h"

#include <fmt/format.h>

#include "common/coretext/SVFZCoreTextEmoji.h"
#include "common/coretext/SVFZCoreTextImage.h"
#include "common/coretext/SVFZCoreTextText.h"
#include "common/coretext/SVFZTextUrlRun.h"
#include "common/emotion/EmoticonTable.h"
#include "platform/runtime/text/Regex.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/ui/graphics/Image.h"

namespace {

// The search goes on behind the inserted text, so a replacement that contains the searched string
// does not loop for ever.
void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

std::string collapseWhiteSpace(const std::string& s) {
  std::string out;
  bool space = false;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      space = true;
      continue;
    }
    // A space is written only when another character follows and something came before, so both
    // ends are trimmed: " a \n b " becomes "a b".
    if (space && !out.empty()) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// The emoticon number of an editor emoticon address ("…/images/12.gif" is 12), or -1.
int emoticonNumber(const std::string& url) {
  const auto folder = url.find(SVFZNetImageParse::kEmoticonFolder);
  if (folder == std::string::npos || !SVFZTextUrlRun::isOurLink(url)) return -1;
  const std::string name = url.substr(folder + std::string_view(SVFZNetImageParse::kEmoticonFolder).size());
  const std::string stem = name.substr(0, name.find('.'));
  // At most four digits, which keeps std::stoi within the range of int; an empty or non-numeric
  // name is no emoticon.
  if (stem.empty() || stem.size() > 4 || stem.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoi(stem);
}

}  // namespace

const std::shared_ptr<SVFZCoreTextParseBase>& SVFZNetImageParse::shared() {
  static const std::shared_ptr<SVFZCoreTextParseBase> instance = std::make_shared<SVFZNetImageParse>();
  return instance;
}

SVFZCoreTextDrawBaseParm SVFZNetImageParse::baseParmForStyle(int) const { return {}; }

// The order counts: pictures must be turned into addresses before the last pattern removes every
// tag. A replacement that fails leaves the text as it was. "<p>a<span>b</span></p><p>c</p>"
// becomes "ab c": the paragraph end parts b and c, the span does not part a and b.
std::string SVFZNetImageParse::plainText(const std::string& html) {
  static const rt::Regex picture =
      rt::Regex::create(R"RE(<img[^>]+src="(.+?)"[^>]+/>)RE", rt::Regex::CaseInsensitive).value();
  static const rt::Regex lineEnd = rt::Regex::create(R"(</p>|<br\s*/?>)", rt::Regex::CaseInsensitive).value();
  static const rt::Regex tag = rt::Regex::create("<[^>]+>").value();
  std::string s = html;
  replaceAll(s, "&nbsp;", " ");
  // Paragraph and line ends part words; inline tags (spans) do not.
  s = lineEnd.replace(s, " ").valueOr(s);
  s = picture.replace(s, " $1 ").valueOr(s);
  s = tag.replace(s, "").valueOr(s);
  return collapseWhiteSpace(s);
}

std::optional<SVFZCoreTextBase::RunArray> SVFZNetImageParse::parseOfText(const std::shared_ptr<rt::Object>& object,
                                                                          const ui::Rect&, int style) const {
  auto html = std::dynamic_pointer_cast<SVFZLabelText>(object);
  if (!html) return std::nullopt;
  const std::string text = plainText(html->text);
  const ui::Font font = baseParmForStyle(style).baseFont;
  SVFZCoreTextBase::RunArray runs;
  // Empty pieces make no run, for example when the text begins with a picture.
  auto plain = [&](std::string piece) {
    if (piece.empty()) return;
    auto run = SVFZCoreTextText::create(-1, std::move(piece));
    run->setFont(font);
    run->setFontColor(ui::Color::black());
    run->setShadowColor(ui::Color::rgb255(244, 244, 245));
    run->setShadowOffset({-1, -1});
    runs.push_back(run);
  };
  std::vector<SVFZTextUrlRun> urls;
  SVFZTextUrlRun::analyzeText1(text, urls);
  std::size_t consumed = 0;
  for (const auto& url : urls) {
    // Ranges count UTF-16 units, not bytes, hence utf16Substring. For an address covering units 3
    // to 19 the first piece is units 0 to 2 and `consumed` becomes 20.
    plain(rt::utf16Substring(text, consumed, url.range.location - consumed));
    // Moved on for every address, also one that gets no run below; that is how other links vanish
    // from the text.
    consumed = url.range.end();
    const std::string& link = url.originString;
    // Tested before the picture hosts, so an emoticon becomes a face wherever it is hosted. Number
    // 12 gives "f012.png".
    if (const int number = emoticonNumber(link); number >= 0) {
      auto face = SVFZCoreTextEmoji::create(fmt::format("f{:03d}.png", number));
      face->setFont(font);
      runs.push_back(face);
    } else if (link.starts_with("http://img") || link.starts_with("https://img")) {
      auto image = SVFZCoreTextImage::create(link);
      image->setFont(font);
      // Stands in until SVFZNetImageLabel sets the picture, from the cache or after the download.
      image->setPlaceHolderImage(ui::Image::named(kPlaceholderImage));
      runs.push_back(image);
    }
  }
  // The rest behind the last address, or the whole text when there was none.
  plain(rt::utf16Substring(text, consumed, rt::utf16Length(text) - consumed));
  for (const auto& run : runs) run->setUserInfo(object);
  return runs;
}

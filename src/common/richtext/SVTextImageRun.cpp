/*
 * Turns tokens in a text into single placeholder characters and later swaps each placeholder for
 * an image box. The analysers differ in their pattern and in the tag they give; one shared step
 * builds the new text and the runs together. The tag and the matched token then decide a run's
 * image and size. A range counts in the text its analyser returned, so the attributed string has
 * to be built from that text.
 */
#include "common/richtext/SVTextImageRun.h"

#include <fmt/format.h>

#include <filesystem>

#include "common/emotion/EmoticonTable.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/AttributedString.h"

namespace {

// A text taken literally by ICU, whatever it holds.
std::string imageRunQuoted(const std::string& text) {
  // An \E inside the text would end the quoting early, so it becomes \E\\E\Q: quoting off, a
  // literal backslash and E, quoting on again. For example, a\Eb gives \Qa\E\\E\Qb\E.
  std::string quoted = "\\Q";
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "\\E") == 0) {
      quoted += "\\E\\\\E\\Q";
      ++at;
    } else {
      quoted += text[at];
    }
  }
  return quoted + "\\E";
}

// Replaces every match by "-" and appends a run per match, its range the
// placeholder in the returned text.
template <typename TagOf>
std::string imageRunReplace(const std::string& text, const rt::Regex& regex, SVTextImageRun::RunArray& runs,
                            TagOf tagOf) {
  const auto matches = regex.matches(text);
  if (matches.empty()) return text;
  const std::u16string units = rt::toUtf16(text);
  std::u16string result;
  // Counts UTF-16 units of the old text, while result.size() counts those of the new one. With
  // stickers, "a/3.gif/12.gif" has matches at 1 to 7 and 7 to 14, which give "a--" and the ranges
  // {1, 1} and {2, 1}.
  std::size_t copied = 0;
  for (const auto& match : matches) {
    const rt::Range range = match.range();
    result.append(units, copied, range.location - copied);
    auto run = SVTextImageRun::create();
    run->setRange({result.size(), 1});
    run->setOriginString(match.text());
    run->setTag(tagOf(match.text()));
    runs.push_back(run);
    result.push_back(u'-');
    copied = range.end();
  }
  result.append(units, copied, std::u16string::npos);
  return rt::fromUtf16(result);
}

}  // namespace

std::shared_ptr<SVTextImageRun> SVTextImageRun::create() { return std::make_shared<SVTextImageRun>(); }

SVTextImageRun::SVTextImageRun() { setType(kTypeImage); }

const std::vector<std::string>& SVTextImageRun::faceImageArray() const { return EmoticonTable::imageNames(); }
const std::vector<std::string>& SVTextImageRun::faceCodeArray() const { return EmoticonTable::codes(); }

std::string SVTextImageRun::analyzeText(const std::string& text, RunArray& runArray) {
  return imageRunReplace(text, EmoticonTable::codeRegex(), runArray, [](const std::string&) { return kTagEmoticon; });
}

// The int only selects this overload; its value is not read.
std::string SVTextImageRun::analyzeText(const std::string& text, RunArray& runArray, int) {
  if (text.empty()) return "";
  return imageRunReplace(text, EmoticonTable::codeRegex(), runArray,
                         [](const std::string&) { return kTagSmallEmoticon; });
}

std::string SVTextImageRun::analyzeText(const std::string& text, RunArray& runArray,
                                        const std::vector<std::string>& withImagesArray) {
  std::string pattern;
  for (int i = 0; i < kStickerCount; ++i) pattern += fmt::format("{}/{}\\.gif", i == 0 ? "" : "|", i);
  for (const auto& url : withImagesArray) {
    // An empty alternative would match between characters and put a "-" there. The sticker
    // alternatives come first, so a URL can start with the separator.
    if (!url.empty()) pattern += "|" + imageRunQuoted(url);
  }
  const auto regex = rt::Regex::create(pattern, rt::Regex::CaseInsensitive);
  if (!regex.ok()) {
    // The caller gets the text back unchanged, with no run added.
    rt::Log::warn("picture pattern refused: {}", regex.status().toString());
    return text;
  }
  return imageRunReplace(text, regex.value(), runArray,
                         [](const std::string& token) { return token.starts_with("http") ? kTagPicture : kTagSticker; });
}

std::shared_ptr<ui::Image> SVTextImageRun::getImageWithPath(const std::string& path) {
  const auto file = rt::Home::shared().documents() / rt::md5Hex(path);
  // With the error code a failing file check does not throw but counts as a missing file; a file
  // that cannot be loaded as an image also ends at the default picture.
  std::error_code error;
  if (std::filesystem::is_regular_file(file, error)) {
    auto image = ui::Image::imageWithContentsOfFile(file.string());
    if (image.ok()) return image.value();
  }
  return ui::Image::named(kDefaultPictureName);
}

std::shared_ptr<ui::Image> SVTextImageRun::imageToDraw() const {
  switch (tag()) {
    case kTagPicture:
      return getImageWithPath(originString());
    case kTagEmoticon:
    case kTagSmallEmoticon: {
      const std::string name = EmoticonTable::imageNameForCode(originString());
      return name.empty() ? nullptr : ui::Image::named(name);
    }
    // The leading slash is dropped; an empty token is kept apart because substr(1) on an empty
    // string throws.
    case kTagSticker: {
      // "/3.gif" is "f003.gif", "/12.gif" "f012.gif".
      const std::string number = originString().empty() ? std::string() : originString().substr(1);
      // With one digit, as in "3.gif", the rest is exactly 5 characters long; a longer one has two
      // digits and needs one zero less.
      const std::string name = (number.size() > 5 ? "f0" : "f00") + number;
      return ui::Image::named(name);
    }
    default:
      return nullptr;
  }
}

ui::Size SVTextImageRun::runSize() const {
  if (tag() == kTagPicture) return getImageWithPath(originString())->size();
  // Stickers take the 25 point side as well.
  const double side = tag() == kTagSmallEmoticon ? kSmallEmoticonSize : kEmoticonSize;
  return {side, side};
}

void SVTextImageRun::replaceTextWithAttributedString(ui::AttributedString& string) {
  // For a 25 point emoticon the box below starts at y = 2 and is 23 high, so its top is at 25.
  const ui::Size size = runSize();
  auto attachment = std::make_shared<ui::TextAttachment>();
  attachment->image = imageToDraw();
  // A negative descent: the box's bottom stands above the baseline, its top at the ascent.
  attachment->bounds = ui::Rect{0, -kDescent, size.width, size.height + kDescent};
  ui::AttributedString placeholder("-", ui::TextAttributes().withAttachment(attachment));
  const rt::Range at = range();
  // Inserting first moves the old "-" to location + 1, where it is deleted. The length stays the
  // same, so the ranges of other runs still fit; if the insertion fails, nothing is deleted.
  if (string.insert(placeholder, at.location)) string.deleteCharacters({at.location + 1, 1});
  // Marking comes last so that the attribute lands on the new character and does not go away with
  // the old one.
  SVTextBaseRun::replaceTextWithAttributedString(string);
}

bool SVTextImageRun::drawRunWithRect(ui::GraphicsContext& context, const ui::Rect& rect) {
  // Without an image the rectangle is not cleared, so what is already there stays.
  if (const auto image = imageToDraw()) {
    context.clearRect(rect);
    context.drawImage(*image, rect);
  }
  return true;
}

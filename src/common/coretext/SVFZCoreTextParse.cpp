/*
 * Cuts a text in two passes: links are split off first, then the pieces go through either the
 * emoticon or the topic pass, and the results are joined in text order. Link runs come out of the
 * second pass whole, so a "/" or "#" inside a link is not taken for markup. Link ranges count
 * UTF-16 units, while the second pass walks UTF-8 code points so that a multi-byte character stays
 * in one piece.
 */
#include "common/coretext/SVFZCoreTextParse.h"

#include <vector>

#include "common/coretext/SVFZCoreTextEmoji.h"
#include "common/coretext/SVFZCoreTextText.h"
#include "common/coretext/SVFZTextUrlRun.h"
#include "common/emotion/EmoticonTable.h"
#include "platform/runtime/text/Utf16.h"

namespace {

// Byte length of the UTF-8 sequence starting with `lead`.
std::size_t sequenceLength(unsigned char lead) {
  // The lead byte's high bits give the length: 0xE5 >> 4 is 0xE, so 3 bytes. A stray continuation
  // byte counts as 1, which keeps the caller's loop moving.
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

// The text split into code points.
std::vector<std::string_view> codePointsOf(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < text.size();) {
    // The clamp keeps a sequence cut short at the end of the text from counting past it.
    const std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

std::shared_ptr<SVFZCoreTextText> linkRun(const std::string& link) {
  auto run = SVFZCoreTextText::create(4, link);
  run->setIsLink(true);
  run->setIsOurLink(SVFZTextUrlRun::isOurLink(link));
  return run;
}

}  // namespace

SVFZCoreTextParse::RunArray SVFZCoreTextParse::parseLinkText(const std::string& text, int type) {
  std::vector<SVFZTextUrlRun> anchors, urls;
  const bool withAnchors = SVFZTextUrlRun::analyzeText0(text, anchors);
  if (!withAnchors) SVFZTextUrlRun::analyzeText1(text, urls);
  const auto& entries = withAnchors ? anchors : urls;
  RunArray runs;
  // Without a link the whole text is one run, even when it is empty. The return also guards
  // entries.front() below.
  if (entries.empty()) {
    runs.push_back(SVFZCoreTextText::create(type, text));
    return runs;
  }
  auto plain = [&](std::string piece) {
    if (!piece.empty()) runs.push_back(SVFZCoreTextText::create(type, std::move(piece)));
  };
  if (withAnchors) {
    plain(rt::utf16Substring(text, 0, entries.front().range.location));
    for (const auto& entry : entries) runs.push_back(linkRun(entry.originString));
    return runs;
  }
  // consumed is the UTF-16 offset after the last link. For a link at 3 of length 10 in a text of
  // 20, the pieces are 0-3, the link, then 13-20. This relies on entries being in text order
  // without overlap.
  std::size_t consumed = 0;
  for (const auto& entry : entries) {
    plain(rt::utf16Substring(text, consumed, entry.range.location - consumed));
    runs.push_back(linkRun(entry.originString));
    consumed = entry.range.end();
  }
  plain(rt::utf16Substring(text, consumed, rt::utf16Length(text) - consumed));
  return runs;
}

SVFZCoreTextParse::RunArray SVFZCoreTextParse::parseEmojiText(const std::shared_ptr<SVFZCoreTextText>& run, int type) {
  RunArray runs;
  if (run->isLink()) {
    runs.push_back(run);
    return runs;
  }
  const auto chars = codePointsOf(run->text());
  std::shared_ptr<SVFZCoreTextText> last;  // the text run being filled, if the last piece is text
  // True while last holds a "/" and what followed it, still without a match in the emoticon table.
  bool candidate = false;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const std::string_view c = chars[i];
    if (!candidate) {
      if (c == "/" || !last) {
        last = SVFZCoreTextText::create(type, std::string(c));
        runs.push_back(last);
        candidate = c == "/";
      } else {
        last->appendText(c);
      }
      continue;
    }
    last->appendText(c);
    // The table is asked after each added character, so the shortest matching code wins: "/微"
    // fails, "/微笑" matches and its text run is replaced by the emoticon. Without a match the
    // characters simply stay as text.
    if (const auto image = EmoticonTable::imageNameForCode(last->text()); !image.empty()) {
      runs.back() = SVFZCoreTextEmoji::create(image);
      // With last empty, the next ordinary character opens a new text run after the emoticon.
      last.reset();
      candidate = false;
    } else if (i + 1 < chars.size() && chars[i + 1] == "/") {
      candidate = false;  // the next "/" starts a candidate of its own
    }
  }
  return runs;
}

SVFZCoreTextParse::RunArray SVFZCoreTextParse::parseSharpText(const std::shared_ptr<SVFZCoreTextText>& run) {
  RunArray runs;
  if (run->isLink()) {
    // The caller's run is changed in place and handed back, not copied.
    run->setGroupType(run->isOurLink() ? SVFZCoreTextBase::kGroupOwnLink : SVFZCoreTextBase::kGroupLink);
    runs.push_back(run);
    return runs;
  }
  int counter = kFirstTopicId;
  std::shared_ptr<SVFZCoreTextText> last;
  // topic is set between an opening and a closing "#"; afterTopic makes the next character open a
  // new run, so it does not take on the topic's style. "a#b#c" gives "a", "#b#" and "c".
  bool topic = false, afterTopic = false;
  auto plainRun = [](std::string_view c) {
    auto piece = SVFZCoreTextText::create(0, std::string(c));
    piece->setFont(ui::Font::systemFont(15));
    return piece;
  };
  for (const std::string_view c : codePointsOf(run->text())) {
    if (topic) {
      last->appendText(c);
      // Touch, colour and id are set only at the closing "#", so an unclosed "#b" stays a plain
      // run.
      if (c == "#") {
        last->setIsRespondTouch(true);
        last->setFontColor(ui::Color::blue());
        last->setUnderline(1);
        last->setGroupType(SVFZCoreTextBase::kGroupTopic);
        last->setTouchGroupId(counter++);
        topic = false;
        afterTopic = true;
      }
      continue;
    }
    if (c == "#") {
      last = plainRun(c);
      runs.push_back(last);
      topic = true;
    } else if (!last || afterTopic) {
      last = plainRun(c);
      runs.push_back(last);
    } else {
      last->appendText(c);
    }
    afterTopic = false;
  }
  return runs;
}

std::optional<SVFZCoreTextParse::RunArray> SVFZCoreTextParse::parseText(const std::optional<std::string>& text,
                                                                         int type) {
  // nullopt keeps a missing text apart from one that yields no runs.
  if (!text) return std::nullopt;
  RunArray runs;
  for (const auto& piece : parseLinkText(*text, type)) {
    // The unchecked cast holds because parseLinkText puts nothing but SVFZCoreTextText runs in its
    // array.
    auto pieceRuns = parseEmojiText(std::static_pointer_cast<SVFZCoreTextText>(piece), type);
    runs.insert(runs.end(), pieceRuns.begin(), pieceRuns.end());
  }
  return runs;
}

std::optional<SVFZCoreTextParse::RunArray> SVFZCoreTextParse::parseSharpLinkText(
    const std::optional<std::string>& text, int type) {
  if (!text) return std::nullopt;
  RunArray runs;
  for (const auto& piece : parseLinkText(*text, type)) {
    auto pieceRuns = parseSharpText(std::static_pointer_cast<SVFZCoreTextText>(piece));
    runs.insert(runs.end(), pieceRuns.begin(), pieceRuns.end());
  }
  return runs;
}

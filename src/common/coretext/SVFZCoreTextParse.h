#pragma once

// SVFZCoreTextParse: cuts a friend-zone text into runs.
//   parseText           links, then faces ("/微笑" ... the emoticon table's
//                       60 codes) in every other piece
//   parseSharpLinkText  links, then topics ("#name#") in every other piece
//   parseLinkText       plain pieces of the given text style and link runs
//                       (style 4, isLink; isOurLink by the link's host). When
//                       the text holds HTML anchors, only the text before the
//                       first anchor and the anchors' links are kept.
//   parseEmojiText      a text run cut into text and emoticon runs
//   parseSharpText      a text run cut into plain and topic runs (topic ids
//                       from 1000 in each call, "#" included, touchable)
// Nothing for no text. The style is only the text style of plain pieces; the
// parse class (SVFZLabelPase) gives the final fonts and colours. Static;
// thread-safe.

#include <memory>
#include <optional>
#include <string>

#include "common/coretext/SVFZCoreTextBase.h"

class SVFZCoreTextText;

class SVFZCoreTextParse {
 public:
  using RunArray = SVFZCoreTextBase::RunArray;
  static constexpr int kFirstTopicId = 1000;

  static std::optional<RunArray> parseText(const std::optional<std::string>& text, int type);
  static std::optional<RunArray> parseSharpLinkText(const std::optional<std::string>& text, int type);
  static RunArray parseLinkText(const std::string& text, int type);
  static RunArray parseEmojiText(const std::shared_ptr<SVFZCoreTextText>& run, int type);
  static RunArray parseSharpText(const std::shared_ptr<SVFZCoreTextText>& run);
  // What the composers call before sending: the text unchanged.
  static std::string replaceAppleColorEmoji(const std::string& text) { return text; }
};

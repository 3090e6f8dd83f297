#pragma once

// SVTextUrlRun: a link or a topic of a rich text, coloured and tappable. Its
// analysers leave the text as it is and append one run per match with the
// match's range (UTF-16 units): analyzeText1 links only, analyzeText0 links
// and then topics ("#...#", the shortest), so a topic inside a link gives two
// overlapping runs and the topic, applied later, wins the shared characters.
//
// Applied, a link is blue with a single underline; a topic (tag 100) takes
// RGB(122, 145, 197). Shared; used on one thread.

#include <memory>
#include <string>
#include <vector>

#include "common/richtext/SVTextBaseRun.h"

class SVTextUrlRun : public SVTextBaseRun {
 public:
  // A link with its scheme may name its host by a numeric IPv4 address too.
  static constexpr const char* kLinkPattern =
      R"(((http[s]{0,1}|ftp)://([a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})|\d{1,3}(\.\d{1,3}){3}))"
      R"((:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?)|)"
      R"((www.[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?))";
  static constexpr const char* kTopicPattern = R"(\#.+?\#)";

  static std::shared_ptr<SVTextUrlRun> create();
  std::string className() const override { return "SVTextUrlRun"; }

  static std::string analyzeText1(const std::string& text, RunArray& runArray);
  static std::string analyzeText0(const std::string& text, RunArray& runArray);

  void replaceTextWithAttributedString(ui::AttributedString& string) override;

  SVTextUrlRun();
};

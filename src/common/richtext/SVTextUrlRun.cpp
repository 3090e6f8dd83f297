/*
 * Finds links and topics by regular expression and records each match as a run, then colours those
 * ranges when the runs are applied. The text is never changed, so ranges from both passes fit the
 * same string. Runs are applied one by one, and a later one overrides the colour of an earlier one
 * where they overlap.
 */
#include "common/richtext/SVTextUrlRun.h"

#include "platform/runtime/text/Regex.h"
#include "platform/ui/text/AttributedString.h"

namespace {

const rt::Regex& urlRunLinkRegex() {
  // Compiled once, at the first call, and shared by later calls.
  static const rt::Regex regex = rt::Regex::create(SVTextUrlRun::kLinkPattern, rt::Regex::CaseInsensitive).value();
  return regex;
}

const rt::Regex& urlRunTopicRegex() {
  static const rt::Regex regex = rt::Regex::create(SVTextUrlRun::kTopicPattern, rt::Regex::CaseInsensitive).value();
  return regex;
}

void urlRunMark(const std::string& text, const rt::Regex& regex, int type, int tag, SVTextUrlRun::RunArray& runs) {
  for (const auto& match : regex.matches(text)) {
    auto run = SVTextUrlRun::create();
    run->setType(type);
    run->setTag(tag);
    run->setRange(match.range());
    run->setOriginString(match.text());
    runs.push_back(run);
  }
}

}  // namespace

std::shared_ptr<SVTextUrlRun> SVTextUrlRun::create() { return std::make_shared<SVTextUrlRun>(); }

SVTextUrlRun::SVTextUrlRun() {
  setType(kTypeLink);
  setIsResponseTouch(true);
}

std::string SVTextUrlRun::analyzeText1(const std::string& text, RunArray& runArray) {
  urlRunMark(text, urlRunLinkRegex(), kTypeLink, 0, runArray);
  return text;
}

std::string SVTextUrlRun::analyzeText0(const std::string& text, RunArray& runArray) {
  urlRunMark(text, urlRunLinkRegex(), kTypeLink, 0, runArray);
  // The topic pattern stops at the nearest closing "#": "#a#b#" gives one run, {0, 3}, since the
  // rest holds a single "#".
  urlRunMark(text, urlRunTopicRegex(), kTypeTopic, kTagTopic, runArray);
  return text;
}

void SVTextUrlRun::replaceTextWithAttributedString(ui::AttributedString& string) {
  // The tag decides the look, not the type. A topic sets only the colour, so it does not remove an
  // underline that a link put on the same characters.
  if (tag() == kTagTopic) {
    string.addColor(ui::Color::rgb255(122, 145, 197), range());
  } else {
    string.addColor(ui::Color::blue(), range());
    string.addUnderline(ui::UnderlineStyle::Single, range());
  }
  SVTextBaseRun::replaceTextWithAttributedString(string);
}

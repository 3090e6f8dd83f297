#include "english/exam/ListeningQuestionGroup.h"

#include "platform/runtime/values/JsonValue.h"

namespace {

std::size_t characterCount(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

std::string textOf(const rt::Json& value) { return value.is_null() ? std::string() : rt::stringValue(value); }

// Options are choices by letter, each a text: a text nesting deeper is no
// list of choices. Read whole, it would put a tree nested to the reader's
// bound inside a question, past the bound the paper folder reads back.
constexpr rt::JsonLimits kOptionsLimits{.maxDepth = 2};

}  // namespace

std::vector<ListeningQuestionGroup> ListeningQuestionGroup::questionGroupsOfPaper(const rt::Json& paperOrSections) {
  const rt::Json& sections =
      paperOrSections.is_object() ? rt::valueForKey(paperOrSections, "listBookTemplate") : paperOrSections;
  std::vector<ListeningQuestionGroup> groups;
  if (!sections.is_array()) return groups;
  for (const auto& section : sections) {
    const rt::Json& summaries = rt::valueForKey(section, "listQuesSummary");
    if (!summaries.is_array() || summaries.empty()) continue;
    const rt::Json& first = summaries[0];
    const std::string attachment = textOf(rt::valueForKey(first, "attachment"));
    const std::string scene = textOf(rt::valueForKey(first, "scene"));
    for (const auto& summary : summaries) {
      ListeningQuestionGroup group;
      group.types = rt::intValue(rt::valueForKey(section, "types"));
      group.topic = textOf(rt::valueForKey(section, "topic"));
      group.attachment = attachment;
      group.scene = scene;
      group.content = textOf(rt::valueForKey(summary, "hearing"));
      group.kind = rt::intValue(rt::valueForKey(summary, "kind"));
      const rt::Json& questions = rt::valueForKey(summary, "listQues");
      if (questions.is_array()) {
        for (const auto& question : questions) {
          if (!question.is_object()) continue;
          rt::Json entry = question;
          const rt::Json& options = rt::valueForKey(question, "options");
          // A text that does not read as choices stays text: the question then has no options.
          if (options.is_string() && characterCount(options.get<std::string>()) > 8) {
            if (auto parsed = rt::readJson(options.get<std::string>(), kOptionsLimits); parsed.ok()) {
              entry["options"] = std::move(parsed).value();
            }
          }
          group.questionArray.push_back(std::move(entry));
        }
      }
      groups.push_back(std::move(group));
    }
  }
  return groups;
}

/*
 * Turns a paper's groups into the ordered pages of its review, with a running index that ties each
 * page to its first answer record for answerAt to look up.
 */
#include "english/exam/PaperReviewPages.h"

namespace PaperReviewPages {

std::vector<PaperReviewPage> pagesOf(const std::vector<ListeningQuestionGroup>& groups) {
  std::vector<PaperReviewPage> pages;
  std::size_t answer = 0;
  for (std::size_t g = 0; g < groups.size() && g < kGroupsShown; ++g) {
    const std::size_t questions = groups[g].questionArray.is_array() ? groups[g].questionArray.size() : 0;
    const int group = static_cast<int>(g);
    if (g < 2) {
      for (std::size_t j = 0; j < questions; ++j)
        pages.push_back({PaperReviewPage::Kind::Choice, group, static_cast<int>(j), answer + j});
    } else {
      const auto kind = g == 2 ? PaperReviewPage::Kind::Dialogue
                               : g == 3 ? PaperReviewPage::Kind::Passage : PaperReviewPage::Kind::Picture;
      pages.push_back({kind, group, 0, answer});
    }
    // Moves past the whole group even when it got a single page: with 5, 5, 3, 3 and 1 questions,
    // the pages start at answers 0 to 9, 10, 13 and 16.
    answer += questions;
  }
  return pages;
}

const rt::Json& answerAt(const rt::Json& answers, std::size_t index) {
  // Static, so the returned reference stays valid after the call.
  static const rt::Json kNone = rt::Json::object();
  if (!answers.is_array() || index >= answers.size() || !answers[index].is_object()) return kNone;
  return answers[index];
}

}  // namespace PaperReviewPages

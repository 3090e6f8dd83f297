#pragma once

// PaperReviewPages: the pages of an answered paper's review, by the groups'
// places in the paper: the first two groups a page per question (choices),
// the third a page of its dialogue, the fourth a page of its passage, the
// fifth a page of its picture; later groups get none. The count of pages and
// their places follow from the same list, so no page lies beyond the pager
// and none stands empty. Each page names the answer record of its first
// question: the records follow the questions of the paper in order. Plain
// functions.

#include <cstddef>
#include <vector>

#include "english/exam/ListeningQuestionGroup.h"

struct PaperReviewPage {
  enum class Kind { Choice, Dialogue, Passage, Picture };
  Kind kind = Kind::Choice;
  int group = 0;
  int question = 0;  // the question of a choice page; 0 otherwise
  std::size_t firstAnswer = 0;
};

namespace PaperReviewPages {

constexpr double kPageWidth = 320;
constexpr std::size_t kGroupsShown = 5;

std::vector<PaperReviewPage> pagesOf(const std::vector<ListeningQuestionGroup>& groups);
// The answer record at `index`; an empty object past the end of the list.
const rt::Json& answerAt(const rt::Json& answers, std::size_t index);

}  // namespace PaperReviewPages

#pragma once

// ListeningQuestionGroup: one question group of a mock-exam paper as the exam
// and the review address it, by position: the section's type and
// instruction, the audio and scene of the section's first group (shared by
// every group of the section), the group's own transcript and kind, and its
// questions as dictionaries whose "options" text (longer than 8 characters)
// is replaced by the parsed object (a text nesting more than two levels, no
// list of choices, stays text). questionGroupsOfPaper flattens a paper's
// sections (an array of section dictionaries, or a paper's dictionary) in
// order; a section without groups adds none. Plain data.

#include <string>
#include <vector>

#include "foundation/model/ModelObject.h"

struct ListeningQuestionGroup {
  int types = 0;
  std::string topic;
  std::string attachment;
  std::string scene;
  std::string content;
  rt::Json questionArray = rt::Json::array();
  int kind = 0;
  // The picture of a picture-talk question, as fetched (encoded bytes);
  // empty until the exam has shown it.
  std::string picture;

  static std::vector<ListeningQuestionGroup> questionGroupsOfPaper(const rt::Json& paperOrSections);
};

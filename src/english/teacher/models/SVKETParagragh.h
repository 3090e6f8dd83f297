#pragma once

// One selectable segment of a unit paragraph: the paragraph's id and title,
// the segment text (one entry, sentences split by "|") and the audio names
// of its sentences, and whether it is chosen. Both lists start empty. A plain
// record the wizard fills and toggles; main thread.

#include <string>
#include <vector>

struct SVKETParagragh {
  std::string cId;
  std::string title;
  std::vector<std::string> content;
  std::vector<std::string> video;
  bool isSelected = false;
};

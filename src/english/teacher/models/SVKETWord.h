#pragma once

// One word of a unit's word list as the read-along step offers it: its id
// ("wId" of the reply, as text), the word shown, and whether it is chosen.
// A plain record the wizard fills and toggles; main thread.

#include <string>

struct SVKETWord {
  std::string wordId;
  std::string wordName;
  bool isSelected = false;
};

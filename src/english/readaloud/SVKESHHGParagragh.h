#pragma once

// SVKESHHGParagragh: one paragraph of a read-aloud text: its sentences in
// order and its reference-audio entry, as received. `record` is kept for the
// paragraph's recording; nothing sets it yet. A plain value.

#include <string>
#include <vector>

struct SVKESHHGParagragh {
  std::vector<std::string> contentArray;
  std::string video;
  std::string record;
};

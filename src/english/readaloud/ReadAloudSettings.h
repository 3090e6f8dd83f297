#pragma once

// ReadAloudSettings: configuration of the read-aloud practice: the speech
// evaluator's app key (40 lower-case letters and digits). Set once by the
// start-up code or a test; until then the key of the offline evaluator.
// Process-wide, thread-safe; a reset brings back the default.

#include <string>

class ReadAloudSettings {
 public:
  static constexpr const char* kDefaultAppKey = "k7offline0evaluator0pocketsphinx0en0us00";

  static std::string appKey();
  static void setAppKey(std::string key);
};

#pragma once

// ReadAloudSettings: configuration of the read-aloud practice: the speech
// evaluator's app key (40 lower-case letters and digits), and where reference
// audio lives: the file host's base (its path ends in "/kelpa") and the audio
// host's ("/redoziruziz/" on port 8081 in the field). Set once by the
// start-up code or a test; until then the key of the offline evaluator and
// both hosts on the module's API host, where the back-end stand-in serves
// them. Process-wide, thread-safe; a reset brings back the defaults.

#include <string>

class ReadAloudSettings {
 public:
  static constexpr const char* kDefaultAppKey = "k7offline0evaluator0pocketsphinx0en0us00";

  static std::string appKey();
  static void setAppKey(std::string key);

  // No slash at the end.
  static std::string fileBaseURL();
  // With the slash at the end.
  static std::string audioBaseURL();
  // Where an uploaded recording is heard: the audio host's address with
  // "/listener_spoken_work/<name>.mp3" (".mp3" not doubled).
  static std::string spokenWorkURL(const std::string& name);
  // Empty texts go back to the defaults.
  static void setAudioHosts(std::string fileBaseURL, std::string audioBaseURL);
};

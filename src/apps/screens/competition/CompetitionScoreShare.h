#pragma once

// CompetitionScoreShare: sends a competition's score text as a chat text
// message (msgType 1001, content type 0), one new message per receiver:
// kind 1 to each chosen person one to one, kind 2 to the one chosen class.
// Any other kind, or no receiver, sends nothing. Through the signed-in
// user's chat manager; nothing without one. Main thread only.

#include <string>
#include <vector>

class CompetitionScoreShare {
 public:
  static constexpr int kPeople = 1;
  static constexpr int kClass = 2;
  // The number of messages handed to the chat.
  static int send(const std::string& text, int kind, const std::vector<std::string>& receivers);
};

#pragma once

// KnownGaps: the table of controls the crawler lets pass (known-gaps.table
// beside it), one entry a line:
//
//   <screen class or *> | <control> | <a, b or c> | <why>
//
// The control is named as the atlas names the action or the flaw (tap Button
// "发送", row "新的朋友", longpress row "...", picture "x.png", text "...", and
// the other flaws of ScreenChecks: beyond, bubble, covered, blank, word,
// piled, time beside, id of),
// or "opens <ClassName>" for any action asking for that unregistered screen; a
// trailing "*" matches any ending. The reason: (a) the control's documented
// behaviour is to do nothing; (b) it opens a screen of an area not built yet,
// which `why` names; (c) a fault, to mend. Blank lines and lines starting with
// '#' are comments.
//
// A plain value; reading fails with the line that is not an entry.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/runtime/core/Status.h"

namespace crawl {

struct KnownGap {
  std::string screen;
  std::string control;
  char reason = 'c';
  std::string why;
  int line = 0;
  mutable bool met = false;
};

class KnownGaps {
 public:
  static rt::Result<KnownGaps> read(const std::string& path);
  static rt::Result<KnownGaps> parse(const std::string& text);

  // The entry for this control of this screen, or nullptr; marks it met.
  const KnownGap* match(const std::string& screenClass, const std::string& control) const;
  const std::vector<KnownGap>& entries() const { return entries_; }

 private:
  std::vector<KnownGap> entries_;
};

}  // namespace crawl

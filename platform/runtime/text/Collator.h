#pragma once

// rt::Collator: compares UTF-8 texts as readers of a locale order them (ICU
// collation); byte order when ICU has no collator for it. Made once per sort
// and used from one thread at a time.

#include <string>

struct UCollator;

namespace rt {

class Collator {
 public:
  // A locale name such as "zh"; empty: the process's default locale.
  explicit Collator(const std::string& locale);
  ~Collator();
  Collator(const Collator&) = delete;
  Collator& operator=(const Collator&) = delete;

  bool less(const std::string& a, const std::string& b) const;

 private:
  UCollator* collator_ = nullptr;
};

}  // namespace rt

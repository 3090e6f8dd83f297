#pragma once

// MyString: a number text together with where it stands in a longer text
// (location and length). A plain record, used on one thread at a time.

#include <cstdint>
#include <string>

class MyString {
 public:
  struct Range {
    std::uint32_t location = 0;
    std::uint32_t length = 0;
    bool operator==(const Range&) const = default;
  };

  // No caller: kept because a matched number's text and range are settable by whoever builds one.
  const std::string& numberString() const { return numberString_; }
  void setNumberString(std::string value) { numberString_ = std::move(value); }
  Range range() const { return range_; }
  void setRange(Range value) { range_ = value; }

 private:
  std::string numberString_;
  Range range_;
};

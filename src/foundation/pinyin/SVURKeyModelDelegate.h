#pragma once

// What an item must answer to be grouped into index sections by
// SVModels::sortByKey: its section text for a key (the upper-case first letter of
// the pinyin spelling of its name, "#" when there is none, or nothing to be left
// out) and its order against another item of the same list. An interface that
// list items adopt beside their model base; no state, no threads.

#include <compare>
#include <optional>
#include <string>

class SVURKeyModelDelegate {
 public:
  virtual ~SVURKeyModelDelegate() = default;

  virtual std::optional<std::string> sortStringOfKey(const std::string& key) const = 0;
  // less: this item comes before `other`; equivalent: same place; greater: after.
  virtual std::weak_ordering compare(const SVURKeyModelDelegate& other,
                                     const std::string& key) const = 0;

  // An item whose order is the byte order of one text (its spelling) gives
  // its section text and that ordering text in one call, so that a sort
  // spells each item once and compares texts instead of calling compare for
  // every pair; compare must agree with it. Nothing (the default) keeps
  // sortStringOfKey and compare.
  struct SortTexts {
    std::optional<std::string> section;  // as sortStringOfKey
    std::string ordering;
  };
  virtual std::optional<SortTexts> sortTextsOfKey(const std::string& /*key*/) const { return std::nullopt; }
};

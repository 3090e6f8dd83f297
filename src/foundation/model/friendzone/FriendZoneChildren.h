#pragma once

// The loaded children of a friend-zone post (its comments and praises), or
// the post a notice is about: display models by id, in the order they came.
// Its dictionary form is a JSON object of id to the child's dictionary, the
// same keys in the same order; reading that form makes one display model per
// dictionary value (any other value is left out: it cannot be shown).
//
// A child is kept as a model, not as its dictionary: a post of a page holds
// about a hundred of them, and a dictionary is some twenty blocks to write,
// copy and free where a model is a few. `find` hands out the child itself,
// shared; a reader that changes what it gets asks for `copyOf` instead.
// Owned by value by its post; one thread at a time; reports no errors.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/core/Json.h"

class SVFZContentModel;

class FriendZoneChildren {
 public:
  using Child = std::shared_ptr<SVFZContentModel>;
  using Entry = std::pair<std::string, Child>;

  // Each dictionary value of `dict` as a display model; empty unless `dict`
  // is an object.
  static FriendZoneChildren fromDictionary(const rt::Json& dict);
  // The object of id to each child's dictionary, in order.
  rt::Json toDictionary() const;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  bool contains(std::string_view id) const { return indexOf(id) != kNone; }
  // The child under `id`, shared with the post; nullptr when there is none.
  Child find(std::string_view id) const;
  // A display model of its own equal to the child under `id` (its attachment
  // copied too), for a reader that may change it; nullptr when there is none.
  Child copyOf(std::string_view id) const;

  // The child under `id` replaced in its place, or appended; a null child is
  // ignored.
  void put(const std::string& id, Child child);
  // The display model read from `dict` put under `id` (a child written as a
  // dictionary, as the server or a test has it).
  void put(const std::string& id, const rt::Json& dict);
  // Every child of `other` put here in its order (shared, not copied).
  void putAll(const FriendZoneChildren& other);
  // Appended without searching the ids already here: for a maker that knows
  // the id is new.
  void append(std::string id, Child child);
  void reserve(std::size_t count) { entries_.reserve(count); }
  bool erase(std::string_view id);
  void clear() { entries_.clear(); }

  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t indexOf(std::string_view id) const;

  std::vector<Entry> entries_;
};

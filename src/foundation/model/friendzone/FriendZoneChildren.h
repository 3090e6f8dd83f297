#pragma once

// The loaded children of a friend-zone post (its comments and praises), or
// the post a notice is about: display models by id, in the order they came.
// Its dictionary form is a JSON object of id to the child's dictionary, the
// same keys in the same order; reading that form keeps one child per
// dictionary value (any other value is left out: it cannot be shown).
//
// A child read from the feed cache's stored value (fromStoredDictionary) is
// kept as that stored dictionary, shared with the cache, and its display
// model is made the first time a reader asks for it (`find`, `copyOf`, the
// iteration): the first screen of a feed of a thousand posts needs the
// children of the few posts in sight, not twenty thousand models. `size`,
// `contains` and the dictionary form make no model; the dictionary form of a
// child not made yet is what its model would write, key for key. A copy makes
// every child first, so that source and copy hold the same models.
// Children kept apart in a list file of the cache (fromLoader) are not even
// read until a reader asks anything of them (`size` included); the loader
// then gives their stored dictionary, and they go on as above.
// A child read any other way is made at once. `find` hands out the child
// itself, shared; a reader that changes what it gets asks for `copyOf`.
//
// Owned by value by its post. Threads: the changing members on one thread
// at a time (the post's owner, the main thread); the const members from any
// thread, also beside one another: a child is made under `mutex_`, which is
// also how the model cache's file queue writes the dictionary form of a post
// the main thread reads. Reports no errors.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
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

  FriendZoneChildren() = default;
  FriendZoneChildren(const FriendZoneChildren& other);
  FriendZoneChildren(FriendZoneChildren&& other) noexcept;
  FriendZoneChildren& operator=(const FriendZoneChildren& other);
  FriendZoneChildren& operator=(FriendZoneChildren&& other) noexcept;
  ~FriendZoneChildren() = default;

  // Each dictionary value of `dict` as a display model, made now; empty
  // unless `dict` is an object.
  static FriendZoneChildren fromDictionary(const rt::Json& dict);
  // The same children, each kept as its dictionary until asked for: `dict`
  // lies inside `stored`, a value that is never changed (the cache's).
  static FriendZoneChildren fromStoredDictionary(const std::shared_ptr<const rt::Json>& stored,
                                                 const rt::Json& dict);
  // The children in the object `load` gives the first time anything is asked
  // of them; none when it gives null (a loader that fails says why).
  static FriendZoneChildren fromLoader(std::function<std::shared_ptr<const rt::Json>()> load);
  // The object of id to each child's dictionary, in order.
  rt::Json toDictionary() const;

  std::size_t size() const {
    ensureLoaded();
    return entries_.size();
  }
  bool empty() const { return size() == 0; }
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
  void clear();

  // Every child made first, so that each entry's model is set.
  std::vector<Entry>::const_iterator begin() const;
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // The loader run, when it has not run yet; loadLocked with mutex_ held.
  void ensureLoaded() const;
  void loadLocked() const;
  std::size_t indexOf(std::string_view id) const;
  // The model of entry `at`, made from its stored dictionary when not yet;
  // the caller holds mutex_.
  const Child& madeLocked(std::size_t at) const;
  void makeAllLocked() const;
  // Once no entry is left to make, the stored value is let go; the caller
  // holds mutex_.
  void releaseStoredIfAllMadeLocked() const;
  // Everything of `other` moved here, `other` left empty; the caller holds
  // the mutexes of both (only `other`'s when this one is being made).
  void takeLocked(FriendZoneChildren& other) noexcept;

  // Entries whose model is null are not made yet: unmade_[i] is the stored
  // dictionary of entry i. unmade_ is empty once every entry is made (or none
  // came from a stored value), else as long as entries_.
  mutable std::vector<Entry> entries_;
  mutable std::vector<const rt::Json*> unmade_;
  mutable std::size_t unmadeCount_ = 0;
  mutable std::shared_ptr<const rt::Json> stored_;  // keeps unmade_'s dictionaries alive
  mutable std::function<std::shared_ptr<const rt::Json>()> loader_;  // until it has run
  mutable std::atomic<bool> unloaded_{false};  // whether loader_ is still to run
  mutable std::mutex mutex_;  // guards the making of a child (entries_' models, unmade_) and the loading
};

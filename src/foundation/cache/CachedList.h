#pragma once

// A list entry of the model cache as read for showing: the list's own keys,
// its items one by one, and for an item read from a list file the values kept
// apart in that file (a post's children), each read when it is asked for.
// An entry read whole (from memory or an XML row) has nothing kept apart.
// From a list file of the current form only the head and the table of items
// are read at first; each item is read from the file when it is asked for, so
// a reader that shows the first rows reads only those.
//
// Immutable; any thread. An item's value lies inside its owner(), which the
// reader keeps alive while it holds the value.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"
#include "platform/runtime/storage/ReadOnlyFile.h"

class CachedList {
 public:
  // A value kept apart in a list file: read from the file held open since the
  // list was read, so a newer file written under the same name does not
  // change it.
  class Deferred {
   public:
    Deferred(std::shared_ptr<const rt::ReadOnlyFile> file, std::uint64_t offset, std::uint64_t length,
             std::uint64_t checksum)
        : file_(std::move(file)), offset_(offset), length_(length), checksum_(checksum) {}
    // The value; an error naming the file when it is damaged.
    rt::Result<rt::Json> read() const;
    // The same, shared; null (the error logged) when it cannot be read.
    std::shared_ptr<const rt::Json> readShared() const;

   private:
    std::shared_ptr<const rt::ReadOnlyFile> file_;
    std::uint64_t offset_;
    std::uint64_t length_;
    std::uint64_t checksum_;
  };

  // One item: its value (a value kept apart reads null in it), what that
  // value lies in, and the values kept apart.
  class Item {
   public:
    const rt::Json& value() const { return *value_; }
    const std::shared_ptr<const rt::Json>& owner() const { return owner_; }
    // The value under `key` when it was kept apart.
    std::optional<Deferred> deferred(std::string_view key) const;

   private:
    friend class CachedList;
    std::shared_ptr<const rt::Json> owner_;
    const rt::Json* value_ = nullptr;
    const rt::Json* spans_ = nullptr;  // key -> [offset, length, checksum]; null when none
    std::shared_ptr<const rt::ReadOnlyFile> file_;
    std::uint64_t base_ = 0;
  };

  // A list read whole: every item complete.
  static std::shared_ptr<const CachedList> ofValue(std::shared_ptr<const rt::Json> value);
  // A list file of the first form: `index` holds "head", "items" and
  // "deferred" (checked by the file reader), the values kept apart from
  // `base` in `file` on.
  static std::shared_ptr<const CachedList> ofIndex(std::shared_ptr<const rt::Json> index,
                                                   std::shared_ptr<const rt::ReadOnlyFile> file, std::uint64_t base);
  // A list file of the current form: the head, and `table` with an
  // [offset, length, checksum] of three little-endian u64 per item, offsets
  // from `base` in `file` (checked by the file reader).
  static std::shared_ptr<const CachedList> ofTable(std::shared_ptr<const rt::Json> head, std::string table,
                                                   std::shared_ptr<const rt::ReadOnlyFile> file, std::uint64_t base,
                                                   std::uint64_t region);

  // The list's dictionary; its "items" are read through count() and item().
  const rt::Json& head() const { return *head_; }
  std::size_t count() const { return count_; }
  // Item i, read from the file when the list keeps its items there; an error
  // naming the file when that item is damaged.
  rt::Result<Item> item(std::size_t i) const;
  // The whole list as it was stored, every value kept apart read back in its
  // place; an error when one of them is damaged.
  rt::Result<rt::Json> whole() const;

 private:
  rt::Result<Item> readItem(std::size_t i) const;

  std::shared_ptr<const rt::Json> value_;  // what head and items read whole lie in
  const rt::Json* head_ = nullptr;
  const rt::Json* items_ = nullptr;     // read whole: null when the list has no item array
  const rt::Json* deferred_ = nullptr;  // first form: per item, key -> [offset, length, checksum]
  std::string table_;                   // current form: per item, [offset, length, checksum]
  std::size_t count_ = 0;
  std::shared_ptr<const rt::ReadOnlyFile> file_;
  std::uint64_t base_ = 0;
  std::uint64_t region_ = 0;  // current form: the bytes from base_ to the end of the file
};

#pragma once

// A list entry of the model cache as read for showing: the list's own keys,
// its items one by one, and for an item read from a list file the values kept
// apart in that file (a post's children), each read when it is asked for.
// An entry read whole (from memory or an XML row) has nothing kept apart.
//
// Immutable; any thread. The items and head lie inside value(), which the
// reader keeps alive while it holds them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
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

  // A list read whole: every item complete.
  static std::shared_ptr<const CachedList> ofValue(std::shared_ptr<const rt::Json> value);
  // A list read from a list file: `index` holds "head", "items" and
  // "deferred" (checked by the file reader), the values kept apart from
  // `base` in `file` on.
  static std::shared_ptr<const CachedList> ofIndex(std::shared_ptr<const rt::Json> index,
                                                   std::shared_ptr<const rt::ReadOnlyFile> file, std::uint64_t base);

  // The list's dictionary; its "items" are read through count() and item().
  const rt::Json& head() const { return *head_; }
  std::size_t count() const { return items_ ? items_->size() : 0; }
  // Item i; a value kept apart reads null here.
  const rt::Json& item(std::size_t i) const { return (*items_)[i]; }
  // The value under `key` of item i when it was kept apart.
  std::optional<Deferred> deferred(std::size_t i, std::string_view key) const;
  // What head, items and a value read whole lie in.
  const std::shared_ptr<const rt::Json>& value() const { return value_; }
  // The whole list as it was stored, every value kept apart read back in its
  // place; an error when one of them is damaged.
  rt::Result<rt::Json> whole() const;

 private:
  std::shared_ptr<const rt::Json> value_;
  const rt::Json* head_ = nullptr;
  const rt::Json* items_ = nullptr;     // null when the list has no item array
  const rt::Json* deferred_ = nullptr;  // per item, key -> [offset, length, checksum]
  std::shared_ptr<const rt::ReadOnlyFile> file_;
  std::uint64_t base_ = 0;
};

/*
 * Gives one way of reading a cached list, whether it lies whole in memory, has its items in an
 * index, or has them in a file behind a table of spans. The three factories set up the members,
 * and item() picks the path: an item array is used directly, otherwise the record is read from the
 * file. Values kept apart are fetched through Deferred, and whole() puts everything back together.
 * Bytes read from the file are checked against their checksum before they are decoded. The raw
 * pointers in lists and items point into JSON that a shared_ptr beside them keeps alive.
 */
#include "foundation/cache/CachedList.h"

#include "foundation/cache/CachedListFile.h"
#include "platform/runtime/log/Log.h"

// A failed file read returns its own status; a wrong checksum or unreadable CBOR is reported as
// damage, with the offset in the file.
rt::Result<rt::Json> CachedList::Deferred::read() const {
  auto bytes = file_->read(offset_, static_cast<std::size_t>(length_));
  if (!bytes.ok()) return bytes.status();
  if (CachedListFile::checksum(*bytes) != checksum_) {
    return CachedListFile::damaged(file_->path(), "is damaged: a value kept apart at " + std::to_string(offset_) +
                                                      " fails its checksum");
  }
  auto value = CachedListFile::readCbor(*bytes);
  if (!value.ok()) {
    return CachedListFile::damaged(file_->path(), "is damaged: a value kept apart at " + std::to_string(offset_) +
                                                      " does not read");
  }
  return value;
}

std::shared_ptr<const rt::Json> CachedList::Deferred::readShared() const {
  auto value = read();
  if (!value.ok()) {
    rt::Log::error("{}", value.status().toString());
    return nullptr;
  }
  return std::make_shared<const rt::Json>(std::move(value).value());
}

// Nothing is read here; the result only describes where the value lies. Stored offsets count from
// base_: with a base of 100, a span starting at 40 is read from byte 140.
std::optional<CachedList::Deferred> CachedList::Item::deferred(std::string_view key) const {
  if (!spans_) return std::nullopt;
  auto found = spans_->find(key);
  if (found == spans_->end()) return std::nullopt;
  const rt::Json& span = *found;
  return Deferred(file_, base_ + span[0].get<std::uint64_t>(), span[1].get<std::uint64_t>(),
                  span[2].get<std::uint64_t>());
}

// A null value acts as an empty dictionary, and a missing or non-array "items" gives a count of 0
// while the head stays readable.
std::shared_ptr<const CachedList> CachedList::ofValue(std::shared_ptr<const rt::Json> value) {
  auto list = std::make_shared<CachedList>();
  list->value_ = std::move(value);
  static const rt::Json kEmpty = rt::Json::object();
  list->head_ = list->value_ ? list->value_.get() : &kEmpty;
  if (list->head_->is_object()) {
    auto found = list->head_->find("items");
    if (found != list->head_->end() && found->is_array()) list->items_ = &*found;
  }
  list->count_ = list->items_ ? list->items_->size() : 0;
  return list;
}

// The index must hold all three keys, as at() throws on a missing one. "items" and "deferred" run
// in parallel: entry i of one belongs to entry i of the other, and item() does not check their
// lengths.
std::shared_ptr<const CachedList> CachedList::ofIndex(std::shared_ptr<const rt::Json> index,
                                                      std::shared_ptr<const rt::ReadOnlyFile> file,
                                                      std::uint64_t base) {
  auto list = std::make_shared<CachedList>();
  list->value_ = std::move(index);
  list->head_ = &list->value_->at("head");
  list->items_ = &list->value_->at("items");
  list->deferred_ = &list->value_->at("deferred");
  list->count_ = list->items_->size();
  list->file_ = std::move(file);
  list->base_ = base;
  return list;
}

std::shared_ptr<const CachedList> CachedList::ofTable(std::shared_ptr<const rt::Json> head, std::string table,
                                                      std::shared_ptr<const rt::ReadOnlyFile> file,
                                                      std::uint64_t base, std::uint64_t region) {
  auto list = std::make_shared<CachedList>();
  list->value_ = std::move(head);
  list->head_ = list->value_.get();
  // The count comes from the table's size alone, so no item has to be read to know it. items_
  // stays null, which sends item() to readItem.
  list->count_ = table.size() / CachedListFile::kTableEntrySize;
  list->table_ = std::move(table);
  list->file_ = std::move(file);
  list->base_ = base;
  list->region_ = region;
  return list;
}

rt::Result<CachedList::Item> CachedList::item(std::size_t i) const {
  // This check also covers a list in memory without an item array: its count is 0, so it never
  // reaches readItem, which needs a file.
  if (i >= count_) {
    return rt::Status::Error(CachedListFile::kDomain, CachedListFile::kDamaged, "no item " + std::to_string(i));
  }
  if (!items_) return readItem(i);
  Item item;
  item.owner_ = value_;
  item.value_ = &(*items_)[i];
  item.spans_ = deferred_ ? &(*deferred_)[i] : nullptr;
  item.file_ = file_;
  item.base_ = base_;
  return item;
}

rt::Result<CachedList::Item> CachedList::readItem(std::size_t i) const {
  const auto span = CachedListFile::tableEntry(table_, i);
  const std::uint64_t offset = span[0];
  auto bytes = file_->read(base_ + offset, static_cast<std::size_t>(span[1]));
  if (!bytes.ok()) return bytes.status();
  const auto failed = [&](const char* what) {
    return CachedListFile::damaged(
        file_->path(), "is damaged: item " + std::to_string(i) + " at " + std::to_string(offset) + " " + what);
  };
  if (CachedListFile::checksum(*bytes) != span[2]) return failed("fails its checksum");
  auto decoded = CachedListFile::readCbor(*bytes);
  if (!decoded.ok()) return failed("does not read");
  auto record = std::make_shared<const rt::Json>(std::move(decoded).value());
  // [the item, its values kept apart: key -> [offset, length, checksum]]
  if (!record->is_array() || record->size() != 2 || !(*record)[1].is_object()) return failed("is no item");
  // These spans become known only once the record is decoded, so they are checked against region_
  // here, before a Deferred can be made from them.
  for (const auto& [key, kept] : (*record)[1].items()) {
    if (!CachedListFile::validSpan(kept, region_)) return failed("keeps a value outside the file");
  }
  Item item;
  // Both pointers are taken before record is moved into owner_. Moving the shared_ptr leaves the
  // JSON where it is, so they stay valid for as long as the owner lives.
  item.value_ = &(*record)[0];
  item.spans_ = &(*record)[1];
  item.owner_ = std::move(record);
  item.file_ = file_;
  item.base_ = base_;
  return item;
}

// The first item or kept value that cannot be read ends the work with its error; no partial list
// is returned.
rt::Result<rt::Json> CachedList::whole() const {
  if (!file_) return value_ ? *value_ : rt::Json();  // read whole: nothing kept apart
  rt::Json list = rt::Json::object();
  // Keys are appended in the head's order, with the items put where "items" stands. The head must
  // therefore contain that key, even if only as a placeholder, for the items to appear in the
  // result.
  for (const auto& [key, value] : head_->items()) {
    if (key != "items") {
      list.get_ref<rt::Json::object_t&>().emplace_back(key, value);
      continue;
    }
    rt::Json items = rt::Json::array();
    for (std::size_t i = 0; i < count(); ++i) {
      auto read = item(i);
      if (!read.ok()) return read.status();
      // A copy, since the list is immutable; the values kept apart are written over their places
      // in it.
      rt::Json whole = read->value();
      if (read->spans_) {
        for (const auto& [field, span] : read->spans_->items()) {
          // The field comes from the same spans_ that deferred() searches, so the optional always
          // holds a value here.
          auto value = read->deferred(field)->read();
          if (!value.ok()) return value.status();
          whole[field] = std::move(value).value();
        }
      }
      items.push_back(std::move(whole));
    }
    list.get_ref<rt::Json::object_t&>().emplace_back(key, std::move(items));
  }
  return list;
}

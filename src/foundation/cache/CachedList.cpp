#include "foundation/cache/CachedList.h"

#include "foundation/cache/CachedListFile.h"
#include "platform/runtime/log/Log.h"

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

std::shared_ptr<const CachedList> CachedList::ofValue(std::shared_ptr<const rt::Json> value) {
  auto list = std::make_shared<CachedList>();
  list->value_ = std::move(value);
  static const rt::Json kEmpty = rt::Json::object();
  list->head_ = list->value_ ? list->value_.get() : &kEmpty;
  if (list->head_->is_object()) {
    auto found = list->head_->find("items");
    if (found != list->head_->end() && found->is_array()) list->items_ = &*found;
  }
  return list;
}

std::shared_ptr<const CachedList> CachedList::ofIndex(std::shared_ptr<const rt::Json> index,
                                                      std::shared_ptr<const rt::ReadOnlyFile> file,
                                                      std::uint64_t base) {
  auto list = std::make_shared<CachedList>();
  list->value_ = std::move(index);
  list->head_ = &list->value_->at("head");
  list->items_ = &list->value_->at("items");
  list->deferred_ = &list->value_->at("deferred");
  list->file_ = std::move(file);
  list->base_ = base;
  return list;
}

std::optional<CachedList::Deferred> CachedList::deferred(std::size_t i, std::string_view key) const {
  if (!deferred_ || i >= deferred_->size()) return std::nullopt;
  const rt::Json& spans = (*deferred_)[i];
  auto found = spans.find(key);
  if (found == spans.end()) return std::nullopt;
  const rt::Json& span = *found;
  return Deferred(file_, base_ + span[0].get<std::uint64_t>(), span[1].get<std::uint64_t>(),
                  span[2].get<std::uint64_t>());
}

rt::Result<rt::Json> CachedList::whole() const {
  if (!deferred_) return *value_;
  rt::Json list = rt::Json::object();
  for (const auto& [key, value] : head_->items()) {
    if (key != "items") {
      list.get_ref<rt::Json::object_t&>().emplace_back(key, value);
      continue;
    }
    rt::Json items = rt::Json::array();
    for (std::size_t i = 0; i < count(); ++i) {
      rt::Json item = this->item(i);
      for (const auto& [field, span] : (*deferred_)[i].items()) {
        auto value = deferred(i, field)->read();
        if (!value.ok()) return value.status();
        item[field] = std::move(value).value();
      }
      items.push_back(std::move(item));
    }
    list.get_ref<rt::Json::object_t&>().emplace_back(key, std::move(items));
  }
  return list;
}

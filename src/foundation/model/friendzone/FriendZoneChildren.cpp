#include "foundation/model/friendzone/FriendZoneChildren.h"

#include "foundation/model/friendzone/SVFZContentModel.h"

FriendZoneChildren FriendZoneChildren::fromDictionary(const rt::Json& dict) {
  FriendZoneChildren children;
  if (!dict.is_object()) return children;
  children.reserve(dict.size());
  // The object's keys are already unique.
  for (const auto& [id, value] : dict.items()) {
    if (value.is_object()) children.append(id, SVFZContentModel::createWithDictionary(value));
  }
  return children;
}

rt::Json FriendZoneChildren::toDictionary() const {
  rt::Json dict = rt::Json::object();
  auto& object = dict.get_ref<rt::Json::object_t&>();
  object.reserve(entries_.size());
  for (const auto& [id, child] : entries_) object.emplace_back(id, child->toDictionary());
  return dict;
}

FriendZoneChildren::Child FriendZoneChildren::find(std::string_view id) const {
  const std::size_t at = indexOf(id);
  return at == kNone ? nullptr : entries_[at].second;
}

FriendZoneChildren::Child FriendZoneChildren::copyOf(std::string_view id) const {
  const Child child = find(id);
  if (!child) return nullptr;
  auto copy = std::make_shared<SVFZContentModel>(*child);
  if (child->resource) copy->resource = SVModel::makeWithDictionary<SVFZResModel>(child->resource->toDictionary());
  return copy;
}

void FriendZoneChildren::put(const std::string& id, Child child) {
  if (!child) return;
  const std::size_t at = indexOf(id);
  if (at != kNone) {
    entries_[at].second = std::move(child);
  } else {
    entries_.emplace_back(id, std::move(child));
  }
}

void FriendZoneChildren::put(const std::string& id, const rt::Json& dict) {
  put(id, SVFZContentModel::createWithDictionary(dict));
}

void FriendZoneChildren::putAll(const FriendZoneChildren& other) {
  if (&other == this) return;
  for (const auto& [id, child] : other.entries_) put(id, child);
}

void FriendZoneChildren::append(std::string id, Child child) {
  if (child) entries_.emplace_back(std::move(id), std::move(child));
}

bool FriendZoneChildren::erase(std::string_view id) {
  const std::size_t at = indexOf(id);
  if (at == kNone) return false;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}

std::size_t FriendZoneChildren::indexOf(std::string_view id) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].first == id) return i;
  }
  return kNone;
}

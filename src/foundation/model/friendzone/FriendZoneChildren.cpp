/*
 * Holds child models by id and puts off both reading and making them. A container passes from a
 * pending loader_, to entries with null models beside their dictionaries in unmade_, to finished
 * models with stored_ let go; a reader moves it forward only as far as it needs. The Locked
 * methods expect mutex_ to be held already and must not call ensureLoaded, which takes the same
 * non-recursive mutex.
 */
#include "foundation/model/friendzone/FriendZoneChildren.h"

#include "foundation/model/friendzone/SVFZContentModel.h"

// A copy makes every child first and shares the models with its source; a
// child left unmade on both sides would become two models, one per side.
FriendZoneChildren::FriendZoneChildren(const FriendZoneChildren& other) {
  std::lock_guard lock(other.mutex_);
  other.loadLocked();
  other.makeAllLocked();
  entries_ = other.entries_;
}

FriendZoneChildren::FriendZoneChildren(FriendZoneChildren&& other) noexcept {
  std::lock_guard lock(other.mutex_);
  takeLocked(other);
}

FriendZoneChildren& FriendZoneChildren::operator=(const FriendZoneChildren& other) {
  if (&other == this) return *this;
  // Both mutexes are taken together, so two threads assigning in opposite directions cannot
  // deadlock.
  std::scoped_lock lock(mutex_, other.mutex_);
  other.loadLocked();
  other.makeAllLocked();
  entries_ = other.entries_;
  unmade_.clear();
  unmadeCount_ = 0;
  // The pending state goes too: a loader left here would later run and overwrite the copied
  // entries.
  stored_.reset();
  loader_ = nullptr;
  unloaded_.store(false, std::memory_order_release);
  return *this;
}

FriendZoneChildren& FriendZoneChildren::operator=(FriendZoneChildren&& other) noexcept {
  if (&other == this) return *this;
  std::scoped_lock lock(mutex_, other.mutex_);
  takeLocked(other);
  return *this;
}

// The pointers in unmade_ stay valid because the dictionaries themselves do not move; stored_,
// which owns them, comes along. A pending loader is handed over without being run.
void FriendZoneChildren::takeLocked(FriendZoneChildren& other) noexcept {
  entries_ = std::move(other.entries_);
  unmade_ = std::move(other.unmade_);
  unmadeCount_ = std::exchange(other.unmadeCount_, 0);
  stored_ = std::move(other.stored_);
  loader_ = std::exchange(other.loader_, nullptr);
  unloaded_.store(other.unloaded_.exchange(false), std::memory_order_release);
  other.entries_.clear();
  other.unmade_.clear();
}

FriendZoneChildren FriendZoneChildren::fromLoader(std::function<std::shared_ptr<const rt::Json>()> load) {
  FriendZoneChildren children;
  if (!load) return children;
  children.loader_ = std::move(load);
  children.unloaded_.store(true, std::memory_order_release);
  return children;
}

// The flag spares loaded containers the lock. Its acquire pairs with the release in loadLocked, so
// a thread that sees false also sees the entries. Two threads that both see true are settled by
// loadLocked, where the second finds no loader.
void FriendZoneChildren::ensureLoaded() const {
  if (!unloaded_.load(std::memory_order_acquire)) return;
  std::lock_guard lock(mutex_);
  loadLocked();
}

void FriendZoneChildren::loadLocked() const {
  if (!loader_) return;
  // Taken out before the call, so the loader runs at most once, even when it gives null.
  const auto load = std::exchange(loader_, nullptr);
  if (auto stored = load(); stored && stored->is_object()) {
    FriendZoneChildren loaded = fromStoredDictionary(stored, *stored);
    entries_ = std::move(loaded.entries_);
    unmade_ = std::move(loaded.unmade_);
    unmadeCount_ = loaded.unmadeCount_;
    stored_ = std::move(loaded.stored_);
  }
  // Set last: a reader that skips the lock must not see false before the entries are in place.
  unloaded_.store(false, std::memory_order_release);
}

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

// Entries and unmade_ grow in step, so one index serves both. From {"a": {}, "b": 5, "c": {}} come
// entries a and c, two pointers and a count of 2; b is skipped in both.
FriendZoneChildren FriendZoneChildren::fromStoredDictionary(const std::shared_ptr<const rt::Json>& stored,
                                                            const rt::Json& dict) {
  FriendZoneChildren children;
  if (!dict.is_object() || !stored) return children;
  const auto& object = dict.get_ref<const rt::Json::object_t&>();
  children.entries_.reserve(object.size());
  children.unmade_.reserve(object.size());
  for (const auto& [id, value] : object) {
    if (!value.is_object()) continue;
    children.entries_.emplace_back(id, nullptr);
    children.unmade_.push_back(&value);
  }
  children.unmadeCount_ = children.unmade_.size();
  if (children.unmadeCount_ > 0) {
    children.stored_ = stored;
  } else {
    children.unmade_.clear();
  }
  return children;
}

rt::Json FriendZoneChildren::toDictionary() const {
  std::lock_guard lock(mutex_);
  loadLocked();
  rt::Json dict = rt::Json::object();
  auto& object = dict.get_ref<rt::Json::object_t&>();
  object.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const auto& [id, child] = entries_[i];
    if (child) {
      object.emplace_back(id, child->toDictionary());
    } else {
      // Written through a model of its own, not kept: what the child's model
      // would write, whatever the stored dictionary's spelling.
      object.emplace_back(id, SVFZContentModel::createWithStoredDictionary(stored_, *unmade_[i])->toDictionary());
    }
  }
  return dict;
}

FriendZoneChildren::Child FriendZoneChildren::find(std::string_view id) const {
  const std::size_t at = indexOf(id);
  if (at == kNone) return nullptr;
  std::lock_guard lock(mutex_);
  return madeLocked(at);
}

FriendZoneChildren::Child FriendZoneChildren::copyOf(std::string_view id) const {
  const Child child = find(id);
  if (!child) return nullptr;
  // The model's copy still shares the attachment pointer, so the next line builds a separate
  // attachment by way of its dictionary.
  auto copy = std::make_shared<SVFZContentModel>(*child);
  if (child->resource) copy->resource = SVModel::makeWithDictionary<SVFZResModel>(child->resource->toDictionary());
  return copy;
}

void FriendZoneChildren::put(const std::string& id, Child child) {
  if (!child) return;
  // Searched before locking, since indexOf may take mutex_ itself to load.
  const std::size_t at = indexOf(id);
  std::lock_guard lock(mutex_);
  if (at != kNone) {
    // A child replaced before it was made no longer counts as waiting; otherwise the count would
    // never reach 0 and stored_ would be kept.
    if (!entries_[at].second) --unmadeCount_;
    entries_[at].second = std::move(child);
    if (!unmade_.empty()) unmade_[at] = nullptr;
    releaseStoredIfAllMadeLocked();
  } else {
    entries_.emplace_back(id, std::move(child));
    if (!unmade_.empty()) unmade_.push_back(nullptr);
  }
}

void FriendZoneChildren::put(const std::string& id, const rt::Json& dict) {
  put(id, SVFZContentModel::createWithDictionary(dict));
}

void FriendZoneChildren::putAll(const FriendZoneChildren& other) {
  if (&other == this) return;
  for (const auto& [id, child] : other) put(id, child);
}

void FriendZoneChildren::append(std::string id, Child child) {
  if (!child) return;
  std::lock_guard lock(mutex_);
  // Loading comes first, as a later load would replace the entries and lose this child.
  loadLocked();
  entries_.emplace_back(std::move(id), std::move(child));
  if (!unmade_.empty()) unmade_.push_back(nullptr);
}

bool FriendZoneChildren::erase(std::string_view id) {
  const std::size_t at = indexOf(id);
  if (at == kNone) return false;
  std::lock_guard lock(mutex_);
  if (!entries_[at].second) --unmadeCount_;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
  if (!unmade_.empty()) unmade_.erase(unmade_.begin() + static_cast<std::ptrdiff_t>(at));
  releaseStoredIfAllMadeLocked();
  return true;
}

void FriendZoneChildren::clear() {
  std::lock_guard lock(mutex_);
  // Dropped without running, so cleared children cannot come back through a late load.
  loader_ = nullptr;
  unloaded_.store(false, std::memory_order_release);
  entries_.clear();
  unmade_.clear();
  unmadeCount_ = 0;
  stored_.reset();
}

// With every model made here, walking the entries needs no lock against lazy making. A range-for
// calls begin before end, so end already sees the loaded entries.
std::vector<FriendZoneChildren::Entry>::const_iterator FriendZoneChildren::begin() const {
  std::lock_guard lock(mutex_);
  loadLocked();
  makeAllLocked();
  return entries_.begin();
}

void FriendZoneChildren::makeAllLocked() const {
  // Stops once nothing waits: with only entry 0 of three unmade, the count falls to 0 and entries
  // 1 and 2 are not visited.
  for (std::size_t i = 0; unmadeCount_ > 0 && i < entries_.size(); ++i) madeLocked(i);
}

std::size_t FriendZoneChildren::indexOf(std::string_view id) const {
  ensureLoaded();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // Compares ids only, which making a child leaves alone.
    if (entries_[i].first == id) return i;
  }
  return kNone;
}

const FriendZoneChildren::Child& FriendZoneChildren::madeLocked(std::size_t at) const {
  Child& child = entries_[at].second;
  if (!child) {
    // Needs stored_ and unmade_[at] still in place, so the release comes last, after the count has
    // dropped.
    child = SVFZContentModel::createWithStoredDictionary(stored_, *unmade_[at]);
    unmade_[at] = nullptr;
    --unmadeCount_;
    releaseStoredIfAllMadeLocked();
  }
  return child;
}

void FriendZoneChildren::releaseStoredIfAllMadeLocked() const {
  // While one child waits, the whole stored value stays alive, since unmade_ holds bare pointers
  // into it.
  if (unmadeCount_ > 0) return;
  unmade_.clear();
  stored_.reset();
}

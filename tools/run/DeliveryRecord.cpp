/*
 * Remembers across runs which seeded messages each user has read. The constructor loads the file,
 * attach() marks those messages read in the directory and then listens for new reads, and add()
 * rewrites the whole file for each new one. The file maps user numbers to lists of message IDs, as
 * in {"7": ["m1"]}.
 */
#include "tools/run/DeliveryRecord.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"
#include "tools/run/Say.h"

namespace run {

DeliveryRecord::DeliveryRecord(std::string folder) : file_(std::move(folder) + "/delivered.json") {
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  const auto json = rt::parseJson(text.str());
  if (!json || !json->is_object()) return;
  for (const auto& [user, ids] : json->items()) {
    char* end = nullptr;
    const unsigned long userId = std::strtoul(user.c_str(), &end, 10);
    // Entries whose key is not a whole nonzero 32-bit number, or whose value is not a list, are
    // passed over.
    if (user.empty() || *end != '\0' || userId == 0 || userId > UINT32_MAX || !ids.is_array()) continue;
    for (const auto& id : ids) {
      if (id.is_string()) delivered_[static_cast<std::uint32_t>(userId)].insert(id.get<std::string>());
    }
  }
}

std::shared_ptr<DeliveryRecord> DeliveryRecord::attach(const std::string& folder, backend::ImDirectory& directory) {
  auto record = std::make_shared<DeliveryRecord>(folder);
  // Replayed before the listener is set, so loading does not come back through add().
  for (const auto& [user, ids] : record->delivered_) {
    for (const auto& id : ids) directory.markRead(id, user);
  }
  std::set<std::string> seeded;
  for (const auto& message : directory.messages()) seeded.insert(message.messageID);
  // Messages sent while the stand-in runs go with it; only the seeded ones
  // come back at the next start.
  directory.setReadListener([weak = std::weak_ptr<DeliveryRecord>(record), seeded = std::move(seeded)](
                                const std::string& messageID, std::uint32_t userId) {
    // The listener holds no ownership: recording lasts only while the caller keeps the returned
    // pointer.
    auto self = weak.lock();
    if (self && seeded.contains(messageID)) self->add(messageID, userId);
  });
  return record;
}

void DeliveryRecord::add(const std::string& messageID, std::uint32_t userId) {
  std::lock_guard lock(mutex_);
  // A repeated read changes nothing and skips the write. The lock is held through the write, so an
  // older state cannot replace a newer one.
  if (!delivered_[userId].insert(messageID).second) return;
  rt::Json json = rt::Json::object();
  for (const auto& [user, ids] : delivered_) json[std::to_string(user)] = ids;
  // Atomic: the stand-in may be ended at any moment.
  const auto written = rt::Files::writeAtomically(file_, json.dump(1));
  if (!written.ok()) say("warning: the stand-in cannot keep what it delivered: " + written.message());
}

}  // namespace run

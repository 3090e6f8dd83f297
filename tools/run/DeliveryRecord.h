#pragma once

// DeliveryRecord: which of the demo school's waiting messages each person
// has taken (marked read, as a phone does once it has stored them), kept in
// the stand-in's folder of the data folder (delivered.json, owner-only). A
// stand-in started again seeds the same messages under the same ids; with
// the record it serves each to a person once, as a real server delivers an
// offline message once, and a kept phone is not handed its old messages as
// new ones.
//
// Made by the stand-in process after seeding; the directory calls it on its
// servers' threads (one mutex). An unreadable file is an empty record; a
// failed write is said and the record kept in memory.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "tools/backend/im/ImDirectory.h"

namespace run {

class DeliveryRecord {
 public:
  explicit DeliveryRecord(std::string folder);

  // Marks read in `directory` what the record holds, then records each of
  // the messages stored now (the seeded ones) that a person marks read.
  static std::shared_ptr<DeliveryRecord> attach(const std::string& folder, backend::ImDirectory& directory);

 private:
  void add(const std::string& messageID, std::uint32_t userId);

  const std::string file_;
  std::mutex mutex_;  // guards delivered_ and the file
  std::map<std::uint32_t, std::set<std::string>> delivered_;
};

}  // namespace run

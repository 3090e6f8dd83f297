#pragma once

// The property the keyed-archive fuzzer checks, shared with the test that
// replays its corpus: any bytes read as an archive of ours (one root object,
// or a list of them, of the client's archived classes: the chat contents and
// the models) give objects or nothing, never a crash; what was read,
// archived again, reads back and archives to the same bytes. Answers false on
// a broken property.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/storage/KeyedArchiver.h"
#include "platform/runtime/storage/KeyedUnarchiver.h"

namespace archive_fuzz {

inline bool readArchive(std::string_view bytes) {
  if (auto object = rt::KeyedUnarchiver::unarchiveObjectWithData(bytes)) {
    const std::string written = rt::KeyedArchiver::archivedData(std::shared_ptr<const rt::Codable>(object));
    if (written.empty()) return false;
    auto again = rt::KeyedUnarchiver::unarchiveObjectWithData(written);
    if (!again || rt::KeyedArchiver::archivedData(std::shared_ptr<const rt::Codable>(again)) != written) return false;
  }
  if (auto objects = rt::KeyedUnarchiver::unarchiveObjectsWithData(bytes)) {
    const std::string written = rt::KeyedArchiver::archivedData(*objects);
    auto again = rt::KeyedUnarchiver::unarchiveObjectsWithData(written);
    if (!again || again->size() != objects->size() || rt::KeyedArchiver::archivedData(*again) != written) return false;
  }
  return true;
}

}  // namespace archive_fuzz

#pragma once

// EntryAvatars: gives the relation entries the stand-in serves (people,
// classes, groups, discussions, accounts) the address of their generated
// avatar when they come without one, so every list the client loads has a
// picture to fetch. An entry that names its own picture keeps it.

#include <memory>

#include "platform/runtime/core/Json.h"

namespace backend {

class BackendData;

enum class EntryKind { Person, Class, Group, Discussion, Account };

class EntryAvatars {
 public:
  // One entry, or each entry of an array.
  static void fill(const std::shared_ptr<BackendData>& data, rt::Json& entries, EntryKind kind);
};

}  // namespace backend

#pragma once

// Shared lookup of the schema database for the find pages: each lookup makes a
// fresh relation-area controller (RelationDBLookups), asks it once and
// answers what it answers. Holds nothing, so a user change needs no care.
// Shared instance (SObject); thread-safe.

#include <memory>
#include <optional>
#include <string>

#include "foundation/helpers/SVShare.h"
#include "platform/runtime/core/Json.h"

class SVDBFindManager : public SVShare {
 public:
  static std::shared_ptr<SVDBFindManager> SObject();
  static void free();
  std::string className() const override { return "SVDBFindManager"; }

  // That friend's member row, or nil.
  // No caller: kept because the screens may look up a friend's member row.
  std::optional<rt::Json> doSelectIDMumberInfo(const std::string& userId);
};

#pragma once

// Shared lookups of the schema database for the settings pages: each lookup
// makes a fresh relation-area controller (RelationDBLookups), asks it once
// and answers what it answers. Holds nothing, so a user change needs no care.
// Shared instance (SObject); thread-safe.

#include <memory>
#include <optional>
#include <string>

#include "foundation/helpers/SVShare.h"
#include "platform/runtime/core/Json.h"

class SVDBSettingManager : public SVShare {
 public:
  static std::shared_ptr<SVDBSettingManager> SObject();
  static void free();
  std::string className() const override { return "SVDBSettingManager"; }

  // YES when that user is among the friend rows.
  bool doSelectUserFriend(const std::string& userId);
  // Every group-info row, only for the user signed in now; nil for any other
  // user id, without touching the database.
  // No caller: kept because the screens may look up group rows by user or group.
  std::optional<rt::Json> doSelectUserGroupInfo(const std::string& userId);
  std::optional<rt::Json> doSelectIDGroupInfo(const std::string& groupId);
  std::optional<rt::Json> doSelectIDGroupMenber(const std::string& groupId);
};

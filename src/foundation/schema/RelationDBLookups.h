#pragma once

// What the settings-side and find-side lookups (SVDBSettingManager,
// SVDBFindManager) need of the relation area's table controllers of the schema
// database. The relation area implements the two interfaces with its
// SVMenberDBController and SVGroupInfoDBController and installs makers of fresh
// controllers; until it does, every lookup answers nil / NO.
//
// Thread-safe. A reset (rt::Singletons) removes the makers.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/core/Json.h"

class MenberDBLookup {
 public:
  virtual ~MenberDBLookup() = default;
  // YES when a member row of type "1" has that userId.
  virtual bool selectUserFriend(const std::string& userId) = 0;
  // The member rows whose classId is the id; nil when the database does not open.
  virtual std::optional<rt::Json> doDBSelectGroupMember(const std::string& groupId) = 0;
  // The first member row of type "1" with that userId; nil when none.
  virtual std::optional<rt::Json> doDBSelectIDMumberInfo(const std::string& userId) = 0;
};

class GroupInfoDBLookup {
 public:
  virtual ~GroupInfoDBLookup() = default;
  // Every group-info row; nil when the database does not open.
  virtual std::optional<rt::Json> selectGroupInfo() = 0;
  // The first group-info row whose classId is the id; nil when none.
  virtual std::optional<rt::Json> doDBSelectGroupInfo(const std::string& groupId) = 0;
};

class RelationDBLookups {
 public:
  // A maker answers a fresh controller, or nullptr when none can be made.
  using MenberMaker = std::function<std::shared_ptr<MenberDBLookup>()>;
  using GroupInfoMaker = std::function<std::shared_ptr<GroupInfoDBLookup>()>;

  static void install(MenberMaker menber, GroupInfoMaker groupInfo);
  static std::shared_ptr<MenberDBLookup> makeMenberController();
  static std::shared_ptr<GroupInfoDBLookup> makeGroupInfoController();
};

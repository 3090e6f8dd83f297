#pragma once

// SVClassInfo: an archivable reference to a class ("classId", "className",
// "classAvatar"). getCurrentSchoolClasses lists the classes of the signed-in
// user's current school: the first school of the archived school list whose
// id has the integer value of the "svSchoolId" setting (a missing setting
// reads as 0); empty when nothing matches or nothing is stored.
//
// Made by class name for the archive (registerRelationsClasses). A plain
// value; getCurrentSchoolClasses reads files and may run on any thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/storage/Codable.h"

class SVClassInfo : public rt::Codable {
 public:
  std::string className() const override { return "SVClassInfo"; }
  void encodeWithCoder(rt::KeyedArchiver& coder) const override;
  void initWithCoder(rt::KeyedUnarchiver& coder) override;

  static std::vector<std::shared_ptr<SVClassInfo>> getCurrentSchoolClasses();

  std::optional<std::string> classId;
  std::optional<std::string> className_;  // "className"
  std::optional<std::string> classAvatar;
};

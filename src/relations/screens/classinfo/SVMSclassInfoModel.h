#pragma once

// SVMSclassInfoModel: an archivable record of a class or group as the class
// pages keep it; every field is text and is written under its own name (the
// names stored archives use, "schoolNanme" included). A field that was never
// set is not written and reads back unset.
//
// Made by class name for the archive (registerClassInfoScreens). A plain
// value; one thread at a time.

#include <optional>
#include <string>

#include "platform/runtime/storage/Codable.h"

class SVMSclassInfoModel : public rt::Codable {
 public:
  std::string className() const override { return "SVMSclassInfoModel"; }
  void encodeWithCoder(rt::KeyedArchiver& coder) const override;
  void initWithCoder(rt::KeyedUnarchiver& coder) override;

  std::optional<std::string> className_;  // "className"
  std::optional<std::string> classAvatar;
  std::optional<std::string> memberCount;
  std::optional<std::string> classMemberNum;
  std::optional<std::string> classId;
  std::optional<std::string> qunType;
  std::optional<std::string> periodId;
  std::optional<std::string> periodName;
  std::optional<std::string> gradeName;
  std::optional<std::string> roomUserName;
  std::optional<std::string> roomUserID;
  std::optional<std::string> schoolId;
  std::optional<std::string> schoolNanme;
  std::optional<std::string> owner;
  std::optional<std::string> ownerName;
};

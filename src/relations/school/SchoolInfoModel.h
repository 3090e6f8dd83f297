#pragma once

// SchoolInfoModel: a school of the school picker, archivable: the texts
// schoolId, schoolName, schoolAvatar, areaCode, phone and schoolMaster, and
// classList (a JSON array, empty when made), each archived under its own
// name. Made by class name for the archive (registerRelationsClasses). A
// plain value; one thread at a time.

#include <optional>
#include <string>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/storage/Codable.h"

class SchoolInfoModel : public rt::Codable {
 public:
  std::string className() const override { return "SchoolInfoModel"; }
  void encodeWithCoder(rt::KeyedArchiver& coder) const override;
  void initWithCoder(rt::KeyedUnarchiver& coder) override;

  std::optional<std::string> schoolId;
  std::optional<std::string> schoolName;
  std::optional<std::string> schoolAvatar;
  std::optional<std::string> areaCode;
  std::optional<std::string> phone;
  std::optional<std::string> schoolMaster;
  rt::Json classList = rt::Json::array();
};

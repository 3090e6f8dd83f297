#pragma once

// ClassDetailInfo: the details of a class as the older class parser gave
// them; it has no dictionary, row or archive form of its own. The relation
// picker reads classLogo, className and classId. A plain value.

#include <optional>
#include <string>

struct ClassDetailInfo {
  std::optional<std::string> classId;
  std::optional<std::string> classLogo;
  std::optional<std::string> className;
  std::optional<std::string> classNum;
  std::optional<std::string> gradeId;
  std::optional<std::string> periodId;
  std::optional<std::string> periosName;
  std::optional<std::string> hot;
  std::optional<std::string> classDesc;
  std::optional<std::string> maxMem;
  std::optional<std::string> memberCount;
  std::optional<std::string> owner;
  std::optional<std::string> ownerName;
  std::optional<std::string> qunType;
  std::optional<std::string> money;
  std::optional<std::string> roomUserID;
  std::optional<std::string> roomUserName;
  std::optional<std::string> schoolName;
  int isIn = 0;  // the user is already in the class
};

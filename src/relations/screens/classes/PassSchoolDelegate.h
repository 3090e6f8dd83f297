#pragma once

// PassSchoolDelegate: who hears the school chosen on the school picker (its
// id as decimal text and its name).

#include <string>

class PassSchoolDelegate {
 public:
  virtual ~PassSchoolDelegate() = default;
  virtual void passSchoolWithSchool(const std::string& schoolId, const std::string& schoolName) = 0;
};

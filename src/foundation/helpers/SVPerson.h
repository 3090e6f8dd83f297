#pragma once

// SVPerson: a plain record of a name, a gender code and an age. Used on one
// thread at a time.

#include <string>

class SVPerson {
 public:
  const std::string& name() const { return name_; }
  // No caller: kept because a person's fields are settable by whoever builds one.
  void setName(std::string value) { name_ = std::move(value); }
  int gender() const { return gender_; }
  void setGender(int value) { gender_ = value; }
  double age() const { return age_; }
  void setAge(double value) { age_ = value; }

 private:
  std::string name_;
  int gender_ = 0;
  double age_ = 0;
};

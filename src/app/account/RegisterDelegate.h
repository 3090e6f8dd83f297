#pragma once

// RegisterDelegate: hears the new account number after a registration
// succeeded (the login screen fills it into its account field). Main thread;
// held weakly by the registration screen.

#include <string>

class RegisterDelegate {
 public:
  virtual ~RegisterDelegate() = default;
  virtual void passTheUserId(const std::string& userId) = 0;
};

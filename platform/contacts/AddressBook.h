#pragma once

// AddressBook: the phone's address book as this machine has it: people with a
// first name, a last name and labelled phone numbers, an authorisation status
// and an access request. This stand-in keeps the people in memory; tests (and
// the desktop run) seed them and choose the status and the access answer.
// The answer to requestAccess is delivered on a global queue, as the phone
// delivers it on a queue of its own.
//
// The shared instance lives until exit; reset() empties it for a test.
// Thread-safe.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace contacts {

enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

struct PhoneEntry {
  std::string label;  // kMobileLabel, "_$!<Home>!$_", "_$!<Work>!$_", ...
  std::string number;
};

struct Person {
  std::string firstName;
  std::string lastName;
  std::vector<PhoneEntry> phones;
};

class AddressBook {
 public:
  static constexpr const char* kMobileLabel = "_$!<Mobile>!$_";

  static AddressBook& shared();

  AuthorizationStatus authorizationStatus() const;
  // Asks for access; `answer` runs once on a global queue with the decision.
  // An undetermined status becomes granted or denied as setAccessAnswer
  // chose (granted unless told otherwise).
  void requestAccess(std::function<void(bool granted)> answer);
  // Every person, in the book's order; false when the book cannot be read.
  bool copyAllPeople(std::vector<Person>& people) const;

  // Set-up and test hooks.
  void setPeople(std::vector<Person> people);
  void setAuthorizationStatus(AuthorizationStatus status);
  void setAccessAnswer(bool granted);
  void setReadable(bool readable);
  void reset();

 private:
  mutable std::mutex mutex_;  // guards everything below
  std::vector<Person> people_;
  AuthorizationStatus status_ = AuthorizationStatus::NotDetermined;
  bool accessAnswer_ = true;
  bool readable_ = true;
};

}  // namespace contacts

/*
 * Holds a list of people in memory together with the access state that a test or a desktop run
 * sets. Calls read or change this state under one mutex, and the access answer is posted to a
 * global queue once the lock is released.
 */
#include "platform/contacts/AddressBook.h"

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/GlobalQueue.h"

namespace contacts {

AddressBook& AddressBook::shared() { return rt::untilExit<AddressBook>(); }

AuthorizationStatus AddressBook::authorizationStatus() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return status_;
}

void AddressBook::requestAccess(std::function<void(bool granted)> answer) {
  bool granted = false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Just an undetermined status is decided here; a later request reports the standing one, and
    // Restricted counts as not granted.
    if (status_ == AuthorizationStatus::NotDetermined)
      status_ = accessAnswer_ ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
    granted = status_ == AuthorizationStatus::Authorized;
  }
  // `granted` was fixed above, so a status change before the answer runs does not alter it.
  rt::globalQueue()->async([answer = std::move(answer), granted] {
    if (answer) answer(granted);
  });
}

bool AddressBook::copyAllPeople(std::vector<Person>& people) const {
  std::lock_guard<std::mutex> guard(mutex_);
  // On failure the caller's list keeps its old contents.
  if (!readable_) return false;
  people = people_;
  return true;
}

void AddressBook::setPeople(std::vector<Person> people) {
  std::lock_guard<std::mutex> guard(mutex_);
  people_ = std::move(people);
}

void AddressBook::setAuthorizationStatus(AuthorizationStatus status) {
  std::lock_guard<std::mutex> guard(mutex_);
  status_ = status;
}

void AddressBook::setAccessAnswer(bool granted) {
  std::lock_guard<std::mutex> guard(mutex_);
  accessAnswer_ = granted;
}

void AddressBook::setReadable(bool readable) {
  std::lock_guard<std::mutex> guard(mutex_);
  readable_ = readable;
}

void AddressBook::reset() {
  std::lock_guard<std::mutex> guard(mutex_);
  people_.clear();
  status_ = AuthorizationStatus::NotDetermined;
  accessAnswer_ = true;
  readable_ = true;
}

}  // namespace contacts

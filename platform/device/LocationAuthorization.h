#pragma once

// device::LocationAuthorization: the location permission a phone asks the
// user for. This machine has no user to ask: requests are recorded in order
// and answered with the status a test (or the run command) has set, which is
// "not determined" until then. Nothing here waits for the answer.
//
// One per process (shared()), reset with the singletons. Main thread only.

#include <string>
#include <vector>

namespace device {

enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Always = 3, WhenInUse = 4 };

class LocationAuthorization {
 public:
  static LocationAuthorization& shared();

  void requestAlwaysAuthorization() { requests_.push_back("always"); }
  void requestWhenInUseAuthorization() { requests_.push_back("whenInUse"); }
  // "always", "whenInUse", in the order asked.
  const std::vector<std::string>& requests() const { return requests_; }

  AuthorizationStatus authorizationStatus() const { return status_; }
  // The user's answer.
  void setAuthorizationStatus(AuthorizationStatus status) { status_ = status; }

 private:
  std::vector<std::string> requests_;
  AuthorizationStatus status_ = AuthorizationStatus::NotDetermined;
};

}  // namespace device

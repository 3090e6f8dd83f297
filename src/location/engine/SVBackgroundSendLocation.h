#pragma once

// SVBackgroundSendLocation: a plain position sender beside the engine, on the
// phone's location manager: while auto-send is on it reports leaving one
// circular safe range (type 2) and coming back (type 1; the first position
// inside counts as coming back), and otherwise the position at most every
// 600 s (type 0), each with the address the geocoder names ("Name" of the
// first placemark; empty when none or on failure), escaped once. Distances
// are the flat ones of LocationDistance. Uploads carry no OAuth keys.
//
// One per process (shareUper), its location manager running from its making.
// No caller: kept because a build without the map engine reports through it.
// Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "location/FloatPoint.h"
#include "platform/location/Geocoder.h"
#include "platform/location/LocationManager.h"

class SVBackgroundSendLocation : public std::enable_shared_from_this<SVBackgroundSendLocation> {
 public:
  using Transport = std::function<void(const std::string& url)>;
  static constexpr double kPeriodSeconds = 600;

  static std::shared_ptr<SVBackgroundSendLocation> shareUper();

  void setAutoSend(bool autoSend) { autoSend_ = autoSend; }
  bool autoSend() const { return autoSend_; }
  void setUserId(int userId) { userId_ = userId; }
  int userId() const { return userId_; }
  void setPhone(std::string phone) { phone_ = std::move(phone); }
  const std::string& phone() const { return phone_; }
  void setSendIds(std::string ids) { sendIds_ = std::move(ids); }
  const std::string& sendIds() const { return sendIds_; }
  void setSafeCenterPoint(FloatPoint centre) { safeCenterPoint_ = centre; }
  FloatPoint safeCenterPoint() const { return safeCenterPoint_; }
  void setSafeDistence(int metres) { safeDistence_ = metres; }
  int safeDistence() const { return safeDistence_; }
  bool enterSalfe() const { return enterSalfe_; }

  void didUpdateLocations(const std::vector<geo::Location>& locations);
  void setTransport(Transport transport) { transport_ = std::move(transport); }

 private:
  void init();
  // Geocodes the position, then sends the upload whose address ends with `tail`.
  void upload(const geo::Location& location, const std::string& tail);

  std::shared_ptr<geo::LocationManager> LCM_;
  geo::Geocoder geocoder_;
  bool autoSend_ = false;
  int userId_ = 0;
  std::string phone_, sendIds_, address_;
  FloatPoint safeCenterPoint_;
  int safeDistence_ = 0;
  bool enterSalfe_ = false;
  double preUpDate_ = 0;
  Transport transport_;
};

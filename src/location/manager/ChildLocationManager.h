#pragma once

// ChildLocationManager: what the child-location screens ask of the location
// service and of cp.db, one call per intent. Each request goes through a new
// SVCPOutPut as the location user signed in now; replies are read here, within
// the bounds of JSON from outside (rt::readJson), and reach the caller on the
// main queue. A request that fails without a reply reports nothing (the
// screens show nothing for it); a reply that is no JSON or past the bounds is
// logged and treated as no JSON.
//
// Stateless; main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "location/store/SVLocationMessageModel.h"
#include "platform/runtime/core/Json.h"

class ChildLocationManager {
 public:
  static constexpr const char* kHaveNewLocationMessage = "haveNewLocationMessage";

  // The bound children's ids, in the reply's order: each child once, ids that
  // name no user dropped, at most LocationUserIds::kMaxBoundUsers (the home
  // asks each child's position at once). `unreadable` is set when the body
  // was not empty and not JSON; the list is then empty.
  struct BoundChildren {
    bool unreadable = false;
    std::vector<int> ids;
  };
  static void getBindChild(std::function<void(const BoundChildren& children)> done);

  // A child's entry {"chilId": id, "data": the positions, latest first} from
  // the footprints without a time window; "data" is absent when the reply
  // had none. A reply that is not JSON reports nothing.
  static void getBindChildPosition(int childId, std::function<void(const rt::Json& entry)> done);

  // Binds the users; `done` runs on any answer, reply or failure.
  static void bind(const std::vector<std::string>& userIds, std::function<void()> done);
  // Unbinds one child; nothing is reported.
  static void unbind(int childId);
  // Binds the users (releases them with `release`) in one request, ids
  // joined by ",". `done` runs once the service answered, with whether it
  // accepted ("ret" 0); a failure without a reply reports nothing.
  static void changeBindings(bool release, const std::vector<std::string>& userIds,
                             std::function<void(bool accepted)> done);
  // The user's family members as the service lists them ("data" of the
  // family list: {"userId","relationRole","userName","avatar"}); `done`
  // hears a JSON reply's "data" (null when absent), nothing otherwise.
  static void getMyFamilys(std::function<void(const rt::Json& members)> done);

  // The child's stays in [startTime, endTime) (seconds since 1970), first
  // page of 200: `done` hears the reply's "data" list only when it has one.
  static void getFootprints(int childId, std::int64_t startTime, std::int64_t endTime,
                            std::function<void(const rt::Json& stays)> done);

  // The ranges the user drew ("data" of get_safe_scope, type 0); `done`
  // hears only a reply with such a list.
  static void getDrawnSafeRanges(std::function<void(const rt::Json& ranges)> done);
  // Saves the child's range; `done` runs when the service answered (whatever
  // it answered), never on a failure without a reply.
  static void saveSafeRange(int childId, double latitude, double longitude, int distance, std::function<void()> done);

  // How the calls above read a reply body, shared with the fuzz target of the
  // location replies. A body that is no JSON or past the bounds is logged
  // and reads as nothing (as unreadable, for the children).
  static BoundChildren readBoundChildren(const std::string& body);
  // The entry getBindChildPosition hears, or nothing.
  static std::optional<rt::Json> readChildPosition(int childId, const std::string& body);
  static bool readBindingAccepted(const std::string& body);
  // The family list's "data" (null when absent), or nothing.
  static std::optional<rt::Json> readFamilyMembers(const std::string& body);
  // The "data" list of the footprints or of the drawn ranges; nothing
  // without one.
  static std::optional<rt::Json> readFootprints(const std::string& body);
  static std::optional<rt::Json> readDrawnSafeRanges(const std::string& body);

  // Marks a stored message read; false when the store refused.
  static bool markMessageRead(std::int32_t messageId);
  // Deletes a stored message; false when the store refused.
  static bool deleteMessage(std::int32_t messageId);

  // Every stored location message (unread first), and whether any is unread,
  // which is also kept as "haveNewLocationMessage".
  struct StoredMessages {
    std::vector<SVLocationMessageModel> messages;
    bool unread = false;
  };
  static StoredMessages readMessages();
  // Whether any stored message is unread, without reading the rows (kept as
  // "haveNewLocationMessage" too).
  static bool readNewMessageMark();

  // The signed-in user's map settings {"message","warning","private"}. A
  // missing file is written with every value false and those are answered;
  // an unreadable or empty file answers an empty object.
  static rt::Json loadMapSettings();
  // Hands the values to the location singleton: safe-range messages and
  // alarms, and auto-send as the opposite of "private" (a missing value is
  // false).
  static void applyMapSettings(const rt::Json& values);
  // Writes the values (atomically) and applies them.
  static void saveMapSettings(const rt::Json& values);
};

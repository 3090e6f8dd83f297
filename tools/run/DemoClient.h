#pragma once

// DemoClient: one phone's part of the run, in a process of its own (the
// client keeps one session per process): it launches the application with
// the hosts of the run's configuration, logs in on the login screen as a user
// would (types the account and the password, taps "登录"), waits until the IM
// link is up, then sends one text message, or one message of every kind the
// chat shows (EveryKindSender), or waits for messages, waits until the chat
// store has finished every write, and logs out. A failed login names
// its reason: the login server refusing the connection or not answering in
// time, a wrong account or password, or what the login screen's alert says.
// Every step is printed on standard output as one plain line; the run command
// reads them. The exit code is 0 when every step passed, 1 otherwise.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/location/LocationManager.h"

#include "tools/run/EveryKindSender.h"
#include "tools/run/RunConfig.h"

namespace run {

struct ClientTask {
  RunConfig config;
  DemoAccount account;
  // Send `text` to `peerId`, or, with peerId 0, wait for `expected` messages.
  std::uint32_t peerId = 0;
  std::string text;
  // When set, the message is a link message titled `text` to this address.
  std::optional<std::string> linkURL;
  int expected = 0;
  // When set, one message of every kind is sent to everyKind->peerId and
  // the group, or, with everyKindReceived, waited for from them (peerId,
  // text and expected unused).
  std::optional<EveryKindTask> everyKind;
  bool everyKindReceived = false;
  // When set, a post to the friend zone and one to the class circle
  // (ZonePoster; the other tasks unused).
  bool postToZones = false;
  // When set, the login, registration and root screens are written there as
  // PNG files (login.png, register.png, root.png).
  std::string screensDir;
  // The track the phone's position follows from the launch on.
  std::optional<std::vector<geo::ScriptedFix>> track;
  // When set, the phone walks its track (LocationWalk), or with watchChild
  // not 0, follows that child on the child-location home (the other fields
  // unused).
  bool walk = false;
  std::int32_t watchChild = 0;
  // How long the login may take before it counts as timed out.
  std::chrono::seconds loginTimeout{10};
};

int runDemoClient(const ClientTask& task);

}  // namespace run

#pragma once

// StandInPorts: the ports of the run command's stand-in, kept in its folder
// of the data folder (ports.json, owner-only), so that a stand-in started
// again listens where the last one did and every address a phone kept (a
// picture, a page, a recording on the stand-in's hosts) still answers, as a
// real service's host names do.
//
// The first start chooses its ports as a service's are chosen: below the
// system's range of ephemeral ports, where no program is given one it did not
// ask for, in a block that follows from the folder's path (so stand-ins of
// other data folders take other blocks), skipping ports in use. A kept port
// that another program holds now is left for the stand-in to choose anew,
// and said: the addresses on it that phones kept no longer answer. Plain functions of the stand-in process's main thread; failures
// to read the file are an empty record, failures to write it a Status.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/core/Status.h"
#include "tools/run/DemoBackend.h"

namespace run {

class StandInPorts {
 public:
  // The ports kept in `folder` (0 where one is taken now: each adds a
  // sentence to `notes`), or, when none are kept, free ones chosen for it (0
  // when none can be found).
  static DemoBackend::Ports wanted(const std::string& folder, std::vector<std::string>& notes);
  // Keeps the ports as bound for the next start.
  static rt::Status keep(const std::string& folder, const DemoBackend::Ports& bound);
  // Whether nothing listens on, or holds, the loopback port.
  static bool isFree(std::uint16_t port);
  // Where the system's ephemeral ports begin (/proc; 32768 when unreadable).
  static std::uint16_t ephemeralStart();
};

}  // namespace run

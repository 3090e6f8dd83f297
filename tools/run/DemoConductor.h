#pragma once

// DemoConductor: the run command's script. It starts (or, with a
// configuration file, skips) the back-end stand-in, then runs the demo
// clients one after another or side by side as separate processes and tells
// in plain words what happens:
//   1. the receiver logs in and stays online;
//   2. the sender logs in and sends a text message, which the message store
//      saves and acknowledges;
//   3. the receiver gets it as a server push, stores it and acknowledges it;
//   4. the sender sends a second message while the receiver is offline;
//   5. the receiver logs in again and fetches it as an offline message.
// Each wait is bounded; the first step that fails ends the run with its name.

#include <string>

#include "tools/run/RunConfig.h"

namespace run {

struct RunOptions {
  std::string program;     // this executable, started again for each client
  std::string configPath;  // empty: the stand-in with demo data
  std::string workDir;     // where the clients' homes go
};

// 0 when every step passed, 1 otherwise.
int conductDemo(const RunOptions& options);

}  // namespace run

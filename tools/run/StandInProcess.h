#pragma once

// The back-end stand-in of the interactive run, in a process of its own
// (kelpa_run --stand-in): it starts with the school world of DemoWorld, writes
// where it listens as a run configuration (owner-only, it names the demo
// accounts and passwords) into the work folder, tells the run command on its
// standard output, and serves until it is told to stop or its parent ends.
// Given a kept folder (the shared stand-in's folder of the data folder), it
// is the same service at every start: it listens on the ports of last time
// where they are free (StandInPorts) and serves each of the demo's waiting
// messages to a person once (DeliveryRecord).
//
// StandIn (the parent's side) starts that process and reads what it said;
// dropping it ends the process. With a rewriting plan the stand-in rewrites
// its replies' JSON (ReplyRewriter), every reply from the start.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/core/Status.h"
#include "tools/backend/http/ReplyRewriter.h"
#include "tools/run/ChildProcess.h"
#include "tools/run/DemoWorld.h"
#include "tools/run/RunConfig.h"

namespace run {

// The stand-in process's own work; returns its exit code.
int serveStandIn(const std::string& workDir, const std::optional<backend::ReplyRewritePlan>& rewriting = std::nullopt,
                 const std::string& keptFolder = {});

class StandIn {
 public:
  static rt::Result<std::unique_ptr<StandIn>> start(
      const std::string& program, const std::string& workDir,
      const std::optional<backend::ReplyRewritePlan>& rewriting = std::nullopt, const std::string& keptFolder = {});

  const RunConfig& config() const { return config_; }
  const std::vector<DemoPerson>& people() const { return people_; }
  // What the person should know of this start (a kept port taken by another program).
  const std::vector<std::string>& notes() const { return notes_; }

  explicit StandIn(std::unique_ptr<ChildProcess> child) : child_(std::move(child)) {}

 private:
  std::unique_ptr<ChildProcess> child_;
  RunConfig config_;
  std::vector<DemoPerson> people_;
  std::vector<std::string> notes_;
};

}  // namespace run

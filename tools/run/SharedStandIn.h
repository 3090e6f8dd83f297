#pragma once

// SharedStandIn: one back-end stand-in for every phone a person runs at the
// same time (scripts/run --account teacher in one terminal, --account parent
// in another), so that their phones talk to each other.
//
// The first run starts the stand-in and publishes its hosts and demo accounts
// in the data folder (stand-in/shared.json, owner-only: it names the
// passwords); later runs find it there and join. Every run holds a shared
// lock on stand-in/phones.lock while its phone runs; the run that started the
// stand-in keeps it, when its own phone has ended, until no other phone holds
// that lock, then withdraws the file. stand-in/lock serialises the
// publishing, joining and withdrawing; nobody waits on one lock while holding
// the other, so no two runs wait on each other.
//
// Owned by one interactive run, main thread; the locks go with the object.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/core/Status.h"
#include "tools/run/DemoWorld.h"
#include "tools/run/RunConfig.h"
#include "tools/run/StandInProcess.h"

namespace run {

class SharedStandIn {
 public:
  using Starter = std::function<rt::Result<std::unique_ptr<StandIn>>()>;

  // Joins the stand-in published under `dataFolder`, or starts one with
  // `start` and publishes it.
  static rt::Result<std::unique_ptr<SharedStandIn>> joinOrStart(const std::string& dataFolder, const Starter& start);

  ~SharedStandIn();
  SharedStandIn(const SharedStandIn&) = delete;
  SharedStandIn& operator=(const SharedStandIn&) = delete;

  const RunConfig& config() const { return config_; }
  const std::vector<DemoPerson>& people() const { return people_; }
  // What the person should know of the stand-in's start (this run started it).
  std::vector<std::string> notes() const { return standIn_ ? standIn_->notes() : std::vector<std::string>{}; }
  // True for the run that started the stand-in.
  bool started() const { return standIn_ != nullptr; }

  // This run's phone has ended. A joiner lets go at once; the starter waits
  // (calling `waiting` once) while other phones run, then withdraws the
  // stand-in and stops it.
  void phoneEnded(const std::function<void()>& waiting);

  SharedStandIn(std::string folder, int lockFd, int phonesFd);

 private:
  void withdraw();

  std::string folder_;
  int lockFd_ = -1;    // stand-in/lock
  int phonesFd_ = -1;  // stand-in/phones.lock, held shared while the phone runs
  RunConfig config_;
  std::vector<DemoPerson> people_;
  std::unique_ptr<StandIn> standIn_;
};

}  // namespace run

/*
 * Runs the demo back end in a child process and tells the parent where it listens, with both ends
 * of their line protocol side by side. The child, in serveStandIn, prints tab-separated lines:
 * notes, then people, then ready with the path of the hosts file, or failed with a reason. The
 * parent, in StandIn::start, reads them into a StandIn until ready or failed. The parent stops
 * reading at ready, so that line has to stay the last one and the hosts file has to be written
 * before it.
 */
#include "tools/run/StandInProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "tools/run/DeliveryRecord.h"
#include "tools/run/DemoBackend.h"
#include "tools/run/PrivateFiles.h"
#include "tools/run/Say.h"
#include "tools/run/StandInPorts.h"

namespace run {

namespace {

using namespace std::chrono_literals;

// Seeding the demo school paints its pictures; a sanitizer build on a busy
// machine has taken more than 20 s for it.
constexpr auto kStartBound = 60s;
// The writer's tags include their tab, while StandIn::start compares the bare word left after
// splitting: a tag changed here has to be changed there too.
constexpr const char* kPersonLine = "person\t";
constexpr const char* kReadyLine = "ready\t";
constexpr const char* kNoteLine = "note\t";

// Splits a line at its tabs.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  for (;;) {
    const auto tab = line.find('\t', begin);
    // What follows the last tab is pushed even when empty, so "" gives one field and "ready" with
    // a tab gives two. The reader's use of parts[0] relies on there being at least one.
    parts.push_back(line.substr(begin, tab == std::string::npos ? std::string::npos : tab - begin));
    if (tab == std::string::npos) return parts;
    begin = tab + 1;
  }
}

}  // namespace

int serveStandIn(const std::string& workDir, const std::optional<backend::ReplyRewritePlan>& rewriting,
                 const std::string& keptFolder) {
  // The stopping signals are taken by sigwait below; the servers' threads,
  // made after this, inherit the mask. The parent ending stops this process too.
  sigset_t stopping;
  sigemptyset(&stopping);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stopping, signal);
  // A stopping signal that comes during the start stays pending until sigwait takes it, so the
  // start runs through first.
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  // The parent's id is read before the death signal is requested and compared after it: a parent
  // that ends in between sends no signal, but getppid() then gives another id.
  const pid_t parent = getppid();
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) return 0;

  std::vector<std::string> notes;
  const auto ports = keptFolder.empty() ? DemoBackend::Ports{} : StandInPorts::wanted(keptFolder, notes);
  auto backend = DemoBackend::start(DemoBackend::Data::School, ports);
  // Without a kept folder the first attempt already used default ports, so a second would only
  // repeat it.
  if (!backend.ok() && !keptFolder.empty()) {
    // A kept port taken between the look and the start: every port anew.
    notes.push_back("The stand-in's ports of last time could not all be taken again (" + backend.status().message() +
                    "): it listens on new ones, so what phones kept on them (pictures, links) no longer opens.");
    backend = DemoBackend::start(DemoBackend::Data::School);
  }
  if (!backend.ok()) {
    say("failed\tstarting the back-end stand-in: " + backend.status().message());
    return 1;
  }
  // Phones kept from earlier runs hold messages of earlier stand-ins: new ids
  // carry this start's time so that none is taken for one of those.
  const auto startedAt = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
  (*backend)->im().directory().setMessageIdPrefix("msg-" + std::to_string(startedAt) + "-");
  if (rewriting) (*backend)->http().faults().setRewriter(std::make_shared<backend::ReplyRewriter>(*rewriting));
  std::shared_ptr<DeliveryRecord> delivered;
  if (!keptFolder.empty()) {
    // Keeps the ports actually bound, which differ from the wanted ones after the second start
    // above. A failure is only a note, since this run can still serve.
    if (auto kept = StandInPorts::keep(keptFolder, (*backend)->ports()); !kept.ok())
      notes.push_back("The stand-in cannot keep its ports for its next start: " + kept.message());
    delivered = DeliveryRecord::attach(keptFolder, (*backend)->im().directory());
  }
  // Said only now because the steps above may each have added a note.
  for (const auto& note : notes) say(kNoteLine + note);
  const std::string hostsFile = workDir + "/hosts.json";
  if (auto written = writePrivateFile(hostsFile, (*backend)->config().toJson().dump(2));
      !written.ok()) {
    say("failed\t" + written.message());
    return 1;
  }
  // The parent takes these six fields by position, the user id last. A tab inside one would make
  // seven, and the parent would skip that person.
  for (const auto& person : (*backend)->people()) {
    say(kPersonLine + person.account + "\t" + person.password + "\t" + person.name + "\t" +
        person.role + "\t" + std::to_string(person.userId));
  }
  say(kReadyLine + hostsFile);
  int signal = 0;
  sigwait(&stopping, &signal);
  // Ends the back end while the record attached to its directory still exists.
  backend->reset();
  delivered.reset();
  return 0;
}

rt::Result<std::unique_ptr<StandIn>> StandIn::start(const std::string& program, const std::string& workDir,
                                                    const std::optional<backend::ReplyRewritePlan>& rewriting,
                                                    const std::string& keptFolder) {
  std::vector<std::string> arguments = {"--stand-in", "--work-dir", workDir};
  if (!keptFolder.empty()) arguments.insert(arguments.end(), {"--kept-dir", keptFolder});
  if (rewriting) {
    // Keeps what precedes the first blank of the description as the value of --rewrite; the seed
    // goes separately. The description must contain a blank, as resize() throws on npos.
    std::string attacks = rewriting->describe();
    attacks.resize(attacks.find(' '));
    arguments.insert(arguments.end(), {"--rewrite", attacks, "--rewrite-seed", std::to_string(rewriting->seed)});
  }
  auto child = ChildProcess::start(program, arguments);
  if (!child.ok()) return child.status();
  // The StandIn owns the child from here on, so each early return below ends the process as well.
  auto standIn = std::make_unique<StandIn>(std::move(*child));
  const auto deadline = std::chrono::steady_clock::now() + kStartBound;
  while (std::chrono::steady_clock::now() < deadline) {
    // The wait is worked out anew for each line, so that all lines share one deadline: after 45 s
    // of the 60, the next read may take at most 15.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    const auto line = standIn->child_->readLine(left);
    if (!line) break;
    const auto parts = fields(*line);
    if (parts[0] == "failed")
      return rt::Status::Error("run", 1, parts.size() > 1 ? parts[1] : *line);
    // A line with another tag or another number of fields is passed over without an error.
    if (parts[0] == "note" && parts.size() == 2) {
      standIn->notes_.push_back(parts[1]);
    } else if (parts[0] == "person" && parts.size() == 6) {
      standIn->people_.push_back(
          {parts[1], parts[2], parts[3], parts[4], std::strtoll(parts[5].c_str(), nullptr, 10)});
    } else if (parts[0] == "ready" && parts.size() == 2) {
      auto config = RunConfig::fromFile(parts[1]);
      if (!config.ok()) return config.status();
      standIn->config_ = *config;
      return standIn;
    }
  }
  return rt::Status::Error("run", 2,
                           "the back-end stand-in did not report ready within " +
                               std::to_string(kStartBound.count()) + " s");
}

}  // namespace run

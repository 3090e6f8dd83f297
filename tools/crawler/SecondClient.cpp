/*
 * Runs another demo person's client as a child process and judges what it did. Both public methods
 * go through start, which lays out the folder and the command line, then turn the main run loop
 * while they copy the child's output lines to the console and poll for its end. postBefore wants a
 * clean exit; sendEveryKind also wants this process's own store to hold what the child sent. The
 * folder ties the parts together: the child's error output goes to client.err there, and said and
 * report read it back once the run is over.
 */
#include "tools/crawler/SecondClient.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "chat/store/SVCHChatDbOperation.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "tools/crawler/SanitizerReports.h"
#include "tools/run/ChildProcess.h"
#include "tools/run/DemoBackend.h"
#include "tools/run/DemoWorld.h"
#include "tools/run/EveryKindReceipt.h"
#include "tools/run/PrivateFiles.h"

namespace crawl {

using namespace std::chrono_literals;

// The path is worked out from the running binary when the environment names none:
// /out/tools/crawler/x has the grandparent /out/tools, which gives /out/tools/run/kelpa_run. If
// the link cannot be read, self is empty and the result is the relative run/kelpa_run; start
// prints the path when the launch fails.
std::string SecondClient::program() {
  // A variable that is set but empty counts as unset.
  if (const char* named = std::getenv("KELPA_RUN_PROGRAM"); named && *named) return named;
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (self.parent_path().parent_path() / "run" / "kelpa_run").string();
}

// Keeps the last 4000 bytes, so the text may begin in the middle of a line: of 10000 bytes it
// returns those from 6000 on. A file that cannot be opened gives an empty string.
std::string SecondClient::said(const std::filesystem::path& folder) {
  std::ifstream errors(folder / "client.err");
  const std::string all{std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>()};
  return all.size() > 4000 ? all.substr(all.size() - 4000) : all;
}

// Feeds the whole file, not the tail that said returns, because a report may begin further back
// than 4000 bytes from the end.
std::string SecondClient::report(const std::filesystem::path& folder) {
  crawl::SanitizerReports reports;
  std::ifstream errors(folder / "client.err");
  reports.feed(std::string(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>()));
  reports.finish();
  return reports.first();
}

// The order matters: the phone folder lies inside the first one, and the child is given the paths
// of both the phone and hosts.json, so all must exist before it is launched. The first step to
// fail prints its reason and ends the start.
std::unique_ptr<run::ChildProcess> SecondClient::start(run::DemoBackend& backend, const run::DemoPerson& who,
                                                       const std::filesystem::path& folder,
                                                       const std::vector<std::string>& task) {
  const auto configFile = folder / "hosts.json";
  auto made = run::makePrivateFolder(folder.string());
  if (made.ok()) made = run::makePrivateFolder((folder / "phone").string());
  if (!made.ok()) {
    std::cout << "FAILED: the second client's phone: " << made.message() << "\n";
    return nullptr;
  }
  if (auto written = run::writePrivateFile(configFile.string(), backend.config().toJson().dump(2)); !written.ok()) {
    std::cout << "FAILED: the second client's hosts: " << written.message() << "\n";
    return nullptr;
  }
  // These arguments are common to both uses; the caller's task follows them. The last pair hands
  // the child this process's id.
  std::vector<std::string> arguments = {"--client", "--config", configFile.string(), "--home",
                                        (folder / "phone").string(), "--account", who.account, "--password",
                                        who.password, "--parent", std::to_string(getpid())};
  arguments.insert(arguments.end(), task.begin(), task.end());
  const std::string runProgram = program();
  // The error file must keep this name, since said and report open client.err in the same folder.
  auto started = run::ChildProcess::start(runProgram, arguments, {}, (folder / "client.err").string());
  if (!started.ok()) {
    std::cout << "FAILED: starting the second client (" << runProgram << "): " << started.status().message() << "\n";
    return nullptr;
  }
  return std::move(*started);
}

// The child lives in a local variable, so it never outlasts the call, whichever way the call
// returns.
bool SecondClient::postBefore(run::DemoBackend& backend, const run::DemoPerson& poster, const std::filesystem::path& atlas) {
  auto& loop = rt::RunLoop::main();
  const auto folder = atlas / "poster";
  auto client = start(backend, poster, folder, {"--post-zones"});
  if (!client) return false;
  std::cout << "the second client signs in as " << poster.account << " (" << poster.name
            << ") and posts to the friend zone and the class circle\n";
  // Holds the exit code once there is one. It stays empty when the time runs out, which lets the
  // check below tell a timeout from a bad exit.
  std::optional<int> ended;
  loop.runUntil(
      [&] {
        while (auto line = client->readLine(2ms)) std::cout << "    " << poster.account << ": " << *line << "\n";
        // A wait of zero only polls, so the loop keeps turning. Lines are drained before the poll,
        // so the child may write more between the two and then end; the extra drain after runUntil
        // prints those.
        ended = client->wait(0ms);
        return ended.has_value();
      },
      kBound);
  while (auto line = client->readLine(2ms)) std::cout << "    " << poster.account << ": " << *line << "\n";
  if (!ended || *ended != 0) {
    std::cout << "FAILED: the second client "
              << (ended ? "ended with " + std::to_string(*ended) : "did not end within " + std::to_string(kBound.count()) + " s")
              << "\n" << said(folder);
    return false;
  }
  // Looked at even after exit code 0, which alone does not rule out a report.
  if (const auto found = report(folder); !found.empty()) {
    std::cout << "FAILED: the second client printed a sanitizer report (\"" << found << "\"), in "
              << (folder / "client.err").string() << "\n" << said(folder);
    return false;
  }
  return true;
}

// Works in two waits: first until the child has said it sent everything and the store holds it
// all, then until the child has ended. `client` is assigned before anything can fail and is not
// reset on failure, so the caller holds the process either way.
bool SecondClient::sendEveryKind(run::DemoBackend& backend, const run::DemoPerson& person, const run::DemoPerson& peer,
                                 const std::filesystem::path& atlas, std::unique_ptr<run::ChildProcess>& client) {
  auto& loop = rt::RunLoop::main();
  const auto folder = atlas / "peer";
  // The name card's person: the same in every crawl (the other parent) when
  // neither side is that person, so that a table entry can name it.
  const run::DemoPerson* card = nullptr;
  // The first person who is neither side is kept as a fallback and parent2 replaces it wherever it
  // stands in the list. With teacher, parent1, parent2, student and the first two as the sides,
  // the card is parent2, and student does not displace it.
  for (const auto& someone : backend.people()) {
    if (someone.userId == person.userId || someone.userId == peer.userId) continue;
    if (!card || someone.account == "parent2") card = &someone;
  }
  // With nobody but the two sides in the world, the card's id is passed as 0.
  client = start(backend, peer, folder,
                             {"--every-kind", "--to", std::to_string(person.userId), "--group",
                              std::to_string(run::DemoWorld::kClassGroupId), "--card",
                              std::to_string(card ? card->userId : 0)});
  if (!client) return false;
  std::cout << "the second client signs in as " << peer.account << " (" << peer.name
            << ") and sends every kind of message\n";

  const auto began = std::chrono::steady_clock::now();
  bool allSent = false;
  std::string failure;
  std::vector<run::ReceivedKind> received;
  // Starts at the clock's zero, so the 250 ms spacing does not hold back the first look at the
  // store.
  auto looked = std::chrono::steady_clock::time_point();
  // True means just that the wait ended before the bound: a failure line or an early exit ends it
  // as well. That is why failure and allSent are tested before stored is.
  const bool stored = loop.runUntil(
      [&] {
        while (auto line = client->readLine(2ms)) {
          std::cout << "    " << peer.account << ": " << *line << "\n";
          // Eight is the length of "failed: ", so "failed: no voice" leaves "no voice".
          if (line->starts_with("failed: ")) failure = line->substr(8);
          if (line->starts_with("sent every kind")) allSent = true;
        }
        // Gives up at once instead of sitting out the two minutes of kBound.
        if (!failure.empty()) return true;
        // A client that ended without sending everything has no more to say.
        if (!allSent && client->wait(0ms)) {
          while (auto line = client->readLine(2ms)) std::cout << "    " << peer.account << ": " << *line << "\n";
          return true;
        }
        // The store is read a few times a second, not at every turn of the loop.
        if (!allSent || std::chrono::steady_clock::now() - looked < 250ms) return false;
        looked = std::chrono::steady_clock::now();
        // Each look replaces the last one, so after a timeout the message about missing kinds
        // tells what the latest look found.
        received = run::receivedKinds(static_cast<std::uint32_t>(peer.userId), run::DemoWorld::kClassGroupId);
        return run::missingKinds(received).empty();
      },
      kBound);
  const auto clientSaid = [&folder] { return said(folder); };
  if (!failure.empty() || !allSent) {
    // The poll inside the wait did not keep the exit code, so it is asked for again here for the
    // message.
    const auto ended = client->wait(0ms);
    std::cout << "FAILED: the second client did not send every kind"
              << (ended ? " (it ended with " + std::to_string(*ended) + ")"
                        : " within " + std::to_string(kBound.count()) + " s")
              << ": " << (failure.empty() ? "it said nothing more" : failure) << "\n"
              << clientSaid();
    return false;
  }
  // Reached only when the child reported everything sent, so what is lacking is on the receiving
  // side.
  if (!stored) {
    std::cout << "FAILED: this client did not store every kind the second client sent within " << kBound.count()
              << " s: missing " << run::missingKinds(received) << "\n";
    return false;
  }
  for (const auto& entry : received)
    std::cout << "received the " << entry.kind.name << ": " << entry.detail << "\n";
  // The second client logs out and ends; this one's writes finish.
  std::optional<int> ended;
  // The exit has a bound of its own, counted from here, however much of kBound the sending took.
  loop.runUntil(
      [&] {
        while (auto line = client->readLine(2ms)) std::cout << "    " << peer.account << ": " << *line << "\n";
        ended = client->wait(0ms);
        return ended.has_value();
      },
      kExitBound);
  if (!ended || *ended != 0) {
    std::cout << "FAILED: the second client "
              << (ended ? "ended with " + std::to_string(*ended) : "did not end within " + std::to_string(kExitBound.count()) + " s")
              << "\n" << clientSaid();
    return false;
  }
  // A report printed as it exited may have left its exit code 0.
  if (const auto found = report(folder); !found.empty()) {
    std::cout << "FAILED: the second client printed a sanitizer report (\"" << found << "\"), in "
              << (folder / "client.err").string() << "\n" << clientSaid();
    return false;
  }
  (void)SVCHChatDbOperation::sharedOperation()->waitUntilIdle(2000ms);
  // The result of the wait above is dropped: a store still busy after two seconds does not fail
  // the run, as every kind has already been found in it.
  loop.drain();
  // The time runs from just after the child's launch and takes in its logout and the wait for the
  // store.
  std::cout << fmt::format("every kind received from {} in {:.1f} s\n", peer.account,
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
  return true;
}

}  // namespace crawl

#pragma once

// SecondClient: the run program's client (beside the crawler in the build, or
// KELPA_RUN_PROGRAM) signed in as another demo person in a process of its own,
// on an owner-only phone under the atlas folder, feeding the crawled client:
// posts before its sign-in, every kind of message after it. Main thread only.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace run {
class ChildProcess;
class DemoBackend;
struct DemoPerson;
}  // namespace run

namespace crawl {

class SecondClient {
 public:
  // Its start, sign-in and sends (three uploads, a voice recorded for two
  // seconds) under the sanitizers on a loaded machine; then its logout.
  static constexpr std::chrono::seconds kBound{120};
  static constexpr std::chrono::seconds kExitBound{30};

  // Before this client signs in, `poster` posts to the friend zone and the
  // class circle (phone under atlas/poster) and ends, so that this client's
  // new-item poll after its login finds the posts; false with the reason printed.
  static bool postBefore(run::DemoBackend& backend, const run::DemoPerson& poster, const std::filesystem::path& atlas);

  // Starts the second client as `peer` (phone under atlas/peer), sending
  // every kind to `person` and the class group, and runs this client until
  // it has stored them all and the second client has ended; false with the
  // reason printed. The process is left in `client` (killed and reaped when
  // that goes).
  static bool sendEveryKind(run::DemoBackend& backend, const run::DemoPerson& person, const run::DemoPerson& peer,
                            const std::filesystem::path& atlas, std::unique_ptr<run::ChildProcess>& client);

 private:
  static std::string program();
  // The end of what it wrote on its standard error.
  static std::string said(const std::filesystem::path& folder);
  // A sanitizer's report in its error output, which its exit code may have
  // lost (a report printed while it exited); empty when none.
  static std::string report(const std::filesystem::path& folder);
  // Starts it as `who`, signed in on a phone of its own under `folder`
  // (owner-only: the configuration names the password), with the task's
  // arguments; the process, or null with the reason printed.
  static std::unique_ptr<run::ChildProcess> start(run::DemoBackend& backend, const run::DemoPerson& who,
                                                  const std::filesystem::path& folder,
                                                  const std::vector<std::string>& task);
};

}  // namespace crawl

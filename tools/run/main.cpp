// kelpa_run: the run command's program.
//
//   kelpa_run [--window] [--script FILE | --repl] [--account NAME] [--fresh] ...
//       the client as a person uses it (InteractiveClient): in a desktop
//       window when there is a display, otherwise (or with --script or
//       --repl) driven from the terminal; the back-end stand-in with the demo
//       school runs in a process of its own (StandIn), shared by the phones
//       run at the same time (SharedStandIn), unless --config names other
//       hosts. The phone is kept between runs (PhoneHome); a script runs on a
//       new phone each time. Options: help.txt (--help).
//   kelpa_run --help
//   kelpa_run --demo [--config hosts.json] [--work-dir DIR]
//       the two-client demo (DemoConductor).
// The processes the run command starts itself:
//   kelpa_run --stand-in --work-dir DIR [--kept-dir DIR] [--rewrite ATTACKS [--rewrite-seed N]]
//       --kept-dir: the folder where the stand-in keeps its ports and what it
//       delivered, so that it is the same service at its next start.
//   kelpa_run --client --config F --home DIR --account A --password P
//             (--send TEXT [--link URL] --to USERID | --receive COUNT |
//              --every-kind (--to USERID [--card USERID] | --from USERID) --group GROUPID |
//              --post-zones)
//             [--screens DIR] [--login-timeout S] [--parent PID]
//   kelpa_run --client ... --track FILE (--walk | --watch-child USERID)
//       --walk shares the phone's position and plays the track until its
//       last fix has been handed over; --watch-child opens the child-location
//       home on the parent's phone and follows the child until it is warned
//       that the child left a range it drew (LocationWalk).
//       --send with --link sends a link message titled TEXT to the address
//       URL, whatever its scheme (a peer's link, for the link taps).
//       --every-kind sends one message of every kind the chat shows to the
//       user and the group (EveryKindSender; --card names the person of the
//       name card), or with --from waits
//       until they are stored (EveryKindReceipt); --post-zones posts to
//       the friend zone and the class circle (ZonePoster); --parent PID ends the
//       client when the process PID that started it ends.
//
// Everything the run command writes is owner-only (umask 077): the work
// folder holds the demo accounts and passwords.

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "RunHelp.h"
#include "platform/runtime/dispatch/Shutdown.h"
#include "tools/run/DemoAlbum.h"
#include "tools/run/DemoPhotoAlbums.h"
#include "tools/run/DemoClient.h"
#include "tools/run/DemoConductor.h"
#include "tools/run/DemoWorld.h"
#include "tools/run/InteractiveClient.h"
#include "tools/run/PhoneHome.h"
#include "tools/run/PrivateFiles.h"
#include "tools/run/Say.h"
#include "tools/run/SharedStandIn.h"
#include "tools/run/StandInProcess.h"
#include "tools/run/TrackFile.h"

namespace {

// Options without a value, and the options with one, of each way to start.
const std::set<std::string> kFlags = {"client", "demo", "stand-in", "repl", "window", "fresh", "help", "every-kind",
                                      "no-track", "walk", "post-zones"};
const std::set<std::string> kInteractiveOptions = {"config", "work-dir", "script",  "repl",        "window",
                                                   "account", "fresh",  "rewrite", "rewrite-seed",
                                                   "track",   "no-track", "mic"};
const std::set<std::string> kDemoOptions = {"demo", "config", "work-dir"};
const std::set<std::string> kStandInOptions = {"stand-in", "work-dir", "kept-dir", "rewrite", "rewrite-seed"};
const std::set<std::string> kClientOptions = {"client",  "config",  "home",          "account",    "password",
                                              "send",    "to",      "receive",       "screens",    "login-timeout",
                                              "link",    "every-kind", "from",  "group",         "parent",     "card",
                                              "track",   "walk",    "watch-child", "post-zones"};
const std::set<std::string> kValueOptions = {"config",  "work-dir", "kept-dir", "script", "home",    "account",
                                             "password", "send",     "to",     "receive", "screens",     "link",
                                             "login-timeout", "rewrite", "rewrite-seed", "from", "group", "parent", "card",
                                             "track", "watch-child", "mic"};

// The usage: the help's lines before its first blank line.
std::string usageLines() {
  const std::string help = kRunHelp;
  return help.substr(0, help.find("\n\n") + 1);
}

int usage(const std::string& why) {
  std::cerr << "kelpa_run: " << why << "\n" << usageLines();
  return 2;
}

// The rewriting plan of --rewrite and --rewrite-seed; nothing without them,
// an error for a bad one.
rt::Result<std::optional<backend::ReplyRewritePlan>> rewritingOf(std::map<std::string, std::string>& values) {
  if (!values.count("rewrite")) {
    if (values.count("rewrite-seed")) return rt::Status::Error("run", 1, "--rewrite-seed goes with --rewrite");
    return std::optional<backend::ReplyRewritePlan>();
  }
  char* end = nullptr;
  const std::string seedText = values.count("rewrite-seed") ? values["rewrite-seed"] : "0";
  const unsigned long long seed = std::strtoull(seedText.c_str(), &end, 10);
  if (seedText.empty() || *end != '\0') return rt::Status::Error("run", 1, "--rewrite-seed takes a whole number");
  auto plan = backend::ReplyRewritePlan::parse(values["rewrite"], seed);
  if (!plan.ok()) return plan.status();
  return std::optional<backend::ReplyRewritePlan>(*plan);
}

std::string ownPath(const char* argv0) {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return argv0;
  return std::string(path, static_cast<size_t>(length));
}

// The work folder: the one asked for (kept, owner-only) or a new temporary one.
std::optional<std::string> workFolder(const std::string& asked) {
  if (!asked.empty()) {
    if (auto made = run::makePrivateFolder(asked); !made.ok()) {
      std::cerr << "kelpa_run: " << made.message() << "\n";
      return std::nullopt;
    }
    return asked;
  }
  std::error_code error;
  std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  if (error) temporary = "/tmp";
  std::string pattern = (temporary / "kelpa-run-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::cerr << "kelpa_run: cannot make a work folder in " << temporary.string() << "\n";
    return std::nullopt;
  }
  return pattern;
}

// A whole number of the option's text, or nothing.
std::optional<long> wholeNumber(const std::string& text) {
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0') return std::nullopt;
  return number;
}

// The track of --track FILE; nothing without one, an error for a bad one.
rt::Result<std::optional<std::vector<geo::ScriptedFix>>> trackOf(std::map<std::string, std::string>& values) {
  if (!values.count("track")) return std::optional<std::vector<geo::ScriptedFix>>();
  auto track = run::TrackFile::read(values["track"]);
  if (!track.ok()) return track.status();
  return std::optional<std::vector<geo::ScriptedFix>>(std::move(*track));
}

int runClient(std::map<std::string, std::string>& values, const std::set<std::string>& flags) {
  if (values.count("parent")) {
    // A client started by another program goes with it, however that ends.
    const auto parent = wholeNumber(values["parent"]);
    if (!parent || *parent <= 1) return usage("--parent takes the id of the process that started the client");
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != static_cast<pid_t>(*parent)) return 1;
  }
  // Each client is a phone of its own: its own application home.
  if (!values.count("home") || !values.count("config") || !values.count("account"))
    return usage("a client needs --home, --config and --account");
  setenv("KELPA_HOME", values["home"].c_str(), 1);
  if (auto album = run::DemoAlbum::fillIfEmpty(values["home"], values["account"]); !album.ok())
    run::say("warning: the phone's photo album: " + album.message());
  if (auto albums = run::DemoPhotoAlbums::fillIfMissing(values["home"], values["account"]); !albums.ok())
    run::say("warning: the phone's photo albums: " + albums.message());
  auto config = run::RunConfig::fromFile(values["config"]);
  if (!config.ok()) return usage(config.status().message());
  run::ClientTask task;
  task.config = *config;
  task.screensDir = values["screens"];
  task.account = {values["account"], values["password"]};
  if (values.count("login-timeout")) {
    const long seconds = std::strtol(values["login-timeout"].c_str(), nullptr, 10);
    if (seconds <= 0) return usage("--login-timeout takes a number of seconds");
    task.loginTimeout = std::chrono::seconds(seconds);
  }
  auto track = trackOf(values);
  if (!track.ok()) return usage(track.status().message());
  task.track = std::move(*track);
  if (flags.count("walk") || values.count("watch-child")) {
    const auto child = values.count("watch-child") ? wholeNumber(values["watch-child"]) : std::optional<long>(0);
    if ((flags.count("walk") > 0) == (values.count("watch-child") > 0) || !child || *child < 0 ||
        (flags.count("walk") && !task.track))
      return usage("--walk (with --track) or --watch-child with the child's user id");
    task.walk = flags.count("walk") > 0;
    task.watchChild = static_cast<std::int32_t>(*child);
  } else if (flags.count("post-zones")) {
    task.postToZones = true;
  } else if (flags.count("every-kind")) {
    task.everyKindReceived = values.count("from") > 0;
    const auto peer = wholeNumber(values[task.everyKindReceived ? "from" : "to"]);
    const auto group = wholeNumber(values["group"]);
    if (!peer || *peer <= 0 || !group || *group <= 0 || (values.count("from") && values.count("to")))
      return usage("--every-kind needs --to or --from with a user id and --group with a group id");
    const auto card = values.count("card") ? wholeNumber(values["card"]) : std::optional<long>(0);
    if (!card || *card < 0 || (*card > 0 && task.everyKindReceived))
      return usage("--card takes the user id of the person whose name card is sent");
    task.everyKind = run::EveryKindTask{static_cast<std::uint32_t>(*peer), static_cast<std::int32_t>(*group),
                                        task.config.siteBaseURL + run::DemoWorld::kEssayPath,
                                        static_cast<std::uint32_t>(*card)};
  } else if (values.count("send")) {
    task.text = values["send"];
    if (values.count("link")) task.linkURL = values["link"];
    task.peerId = static_cast<std::uint32_t>(std::strtoul(values["to"].c_str(), nullptr, 10));
    if (task.peerId == 0) return usage("--send needs --to with a user id");
  } else {
    task.expected = std::atoi(values["receive"].c_str());
    if (task.expected <= 0) return usage("a client needs --send or --receive with a count");
  }
  return run::runDemoClient(task);
}

int playInteractive(std::map<std::string, std::string>& values, const std::set<std::string>& flags,
                    const std::string& program, const std::string& workDir, std::unique_ptr<run::StandIn>& standIn,
                    std::optional<std::vector<geo::ScriptedFix>> track);

int runInteractive(std::map<std::string, std::string>& values, const std::set<std::string>& flags,
                   const std::string& program) {
  if (values.count("script") && flags.count("repl")) return usage("--script and --repl do not go together");
  const bool scripted = values.count("script") > 0;
  if (scripted && flags.count("fresh")) return usage("a script always runs on a new phone; --fresh is not needed");
  if (values.count("account") && !run::PhoneHome::validName(values["account"]))
    return usage("--account takes the account of a demo person (letters, digits, '-', '_', '.')");
  if (values.count("rewrite") && values.count("config"))
    return usage("--rewrite rewrites the stand-in's replies, not those of other hosts (--config)");
  if (values.count("account") && values.count("config"))
    return usage("--account signs in a person of the stand-in's demo school, not with --config");
  if (values.count("track") && flags.count("no-track")) return usage("--track and --no-track do not go together");
  auto track = trackOf(values);
  if (!track.ok()) return usage(track.status().message());
  const bool temporary = !values.count("work-dir");
  const auto workDir = workFolder(values["work-dir"]);
  if (!workDir) return 1;
  std::unique_ptr<run::StandIn> standIn;
  const int result = playInteractive(values, flags, program, *workDir, standIn, std::move(*track));
  standIn.reset();
  std::error_code error;
  if (temporary) {
    std::filesystem::remove_all(*workDir, error);
    if (error) run::say("warning: the work folder " + *workDir + " could not be removed: " + error.message());
  } else {
    if (auto tightened = run::makeTreePrivate(*workDir); !tightened.ok()) run::say("warning: " + tightened.message());
    run::say("The work folder " + *workDir + " is kept, owner-only; it holds the demo accounts and passwords.");
  }
  return result;
}

// The interactive run in its work folder; the stand-in it starts is left in
// `standIn` for the caller to stop. A script and a person take the same road:
// the script only says where the commands come from, and runs on a new phone.
int playInteractive(std::map<std::string, std::string>& values, const std::set<std::string>& flags,
                    const std::string& program, const std::string& workDir, std::unique_ptr<run::StandIn>& standIn,
                    std::optional<std::vector<geo::ScriptedFix>> track) {
  std::unique_ptr<run::SharedStandIn> shared;
  const bool scripted = values.count("script") > 0;
  // The client's application home: the kept phone, or for a script (and when
  // the user has no data folder) a new phone in the work folder.
  std::string home;
  const auto dataFolder = run::PhoneHome::dataFolder();
  const std::string phone = values.count("account") ? values["account"] : run::PhoneHome::kDefaultPhone;
  if (!scripted && dataFolder) {
    auto prepared = run::PhoneHome::prepare(*dataFolder, phone, flags.count("fresh") > 0);
    if (!prepared.ok()) {
      std::cerr << "kelpa_run: " << prepared.status().message() << "\n";
      return 1;
    }
    home = *prepared;
  } else {
    if (!scripted) run::say("There is no data folder (no HOME): the phone is new and goes at the end.");
    home = workDir + "/phone";
    std::error_code error;
    std::filesystem::remove_all(home, error);
    if (auto made = run::makePrivateFolder(home); !made.ok()) {
      std::cerr << "kelpa_run: " << made.message() << "\n";
      return 1;
    }
  }
  setenv("KELPA_HOME", home.c_str(), 1);
  if (auto album = run::DemoAlbum::fillIfEmpty(home, phone); !album.ok())
    run::say("warning: the phone's photo album: " + album.message());
  if (auto albums = run::DemoPhotoAlbums::fillIfMissing(home, phone); !albums.ok())
    run::say("warning: the phone's photo albums: " + albums.message());

  run::InteractiveOptions options;
  const bool demoSchool = !values.count("config");
  if (!demoSchool) {
    auto config = run::RunConfig::fromFile(values["config"]);
    if (!config.ok()) return usage(config.status().message());
    options.config = *config;
    run::say("Using the hosts of " + values["config"] + ".");
  } else {
    auto rewriting = rewritingOf(values);
    if (!rewriting.ok()) return usage(rewriting.status().message());
    if (dataFolder && !*rewriting) {
      // Phones run side by side share one stand-in, so that they talk.
      auto joined = run::SharedStandIn::joinOrStart(
          *dataFolder, [&] { return run::StandIn::start(program, workDir, std::nullopt, *dataFolder + "/stand-in"); });
      if (!joined.ok()) {
        run::say("FAILED: starting or joining the back-end stand-in: " + joined.status().message());
        return 1;
      }
      shared = std::move(*joined);
      options.config = shared->config();
      options.people = shared->people();
      run::say(shared->started()
                   ? "Back-end stand-in started in its own process with the demo school 实验小学, class "
                     "三年级二班; phones started meanwhile in other terminals (scripts/run --account NAME) share it."
                   : "Joined the back-end stand-in that another phone's run started (the demo school 实验小学).");
      for (const auto& note : shared->notes()) run::say(note);
    } else {
      // A rewriting stand-in (or one without a data folder to publish it in) is this run's own.
      auto started = run::StandIn::start(program, workDir, *rewriting);
      if (!started.ok()) {
        run::say("FAILED: starting the back-end stand-in: " + started.status().message());
        return 1;
      }
      standIn = std::move(*started);
      options.config = standIn->config();
      options.people = standIn->people();
      run::say("Back-end stand-in started in its own process with the demo school 实验小学, class 三年级二班.");
    }
    if (*rewriting) run::say("It rewrites its replies: " + (*rewriting)->describe() + ".");
    run::say("Demo accounts (log in on the login screen):");
    for (const auto& person : options.people) {
      run::say("  " + person.account + std::string(10 - std::min<std::size_t>(person.account.size(), 9), ' ') +
               "password " + person.password + "   " + person.name + ", " + person.role);
      if (values.count("account") && person.account == values["account"]) {
        options.signIn = run::DemoAccount{person.account, person.password};
      }
    }
    if (values.count("account") && !options.signIn) {
      run::say("FAILED: the demo school has no account \"" + values["account"] + "\"");
      return 2;
    }
  }
  // A track given by hand is shared, so that a parent can follow it. In the
  // demo school the pupil walks to school and out of its range, and shares
  // it; every other phone stands at the school gate.
  options.track = std::move(track);
  options.sharePosition = options.track.has_value();
  if (demoSchool && !options.track && !flags.count("no-track")) {
    const bool pupil = values.count("account") && values["account"] == "pupil";
    auto demo = run::TrackFile::readResource(pupil ? run::TrackFile::kDemoWalk : run::TrackFile::kDemoSchool);
    if (demo.ok()) options.track = std::move(*demo);
    else run::say("warning: the phone has no position: " + demo.status().message());
    options.sharePosition = pupil && options.track;
  }
  if (options.track) {
    run::say("The phone's position follows a track of " + std::to_string(options.track->size()) + " fixes" +
             (options.sharePosition ? ", shared with the parents of whoever signs in." : "."));
  }
  if (!scripted && dataFolder) {
    run::say("The phone \"" + phone + "\" keeps its data in " + home + " (--fresh for a new one).");
  }
  options.phone = phone;
  options.scriptPath = values["script"];
  if (values.count("mic")) {
    std::istringstream files(values["mic"]);
    for (std::string file; std::getline(files, file);) options.microphoneFiles.push_back(file);
  }
  options.repl = flags.count("repl") > 0;
  options.window = flags.count("window") > 0 || (options.scriptPath.empty() && !options.repl && run::displayAvailable());
  const int result = run::runInteractiveClient(options);
  if (shared) {
    shared->phoneEnded([] {
      run::say("Other phones still use this run's stand-in: it stays until they end (Ctrl-C stops it now).");
    });
  }
  return result;
}

// Plain stdio: the streams' statics may be gone by now.
void sayExited() {
  std::fputs("exited\n", stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing the run command or its children write is for other users.
  umask(077);
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
      std::cout << kRunHelp;
      return 0;
    }
  }
  std::set<std::string> flags;
  std::map<std::string, std::string> values;
  std::set<std::string> given;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--", 0) != 0) return usage("unexpected argument \"" + argument + "\"");
    const std::string name = argument.substr(2);
    if (kFlags.count(name)) {
      flags.insert(name);
      given.insert(name);
      continue;
    }
    if (!kValueOptions.count(name)) return usage("unknown option \"" + argument + "\"");
    if (i + 1 >= argc || std::string(argv[i + 1]).rfind("--", 0) == 0) {
      return usage("option \"" + argument + "\" needs a value");
    }
    // --mic may be given more than once: its files are kept one a line.
    if (name == "mic" && values.count("mic")) {
      values[name] += "\n" + std::string(argv[++i]);
      continue;
    }
    values[name] = argv[++i];
    given.insert(name);
  }
  const std::set<std::string>* allowed = &kInteractiveOptions;
  std::string mode = "here";
  if (flags.count("client")) {
    allowed = &kClientOptions, mode = "of a client";
  } else if (flags.count("stand-in")) {
    allowed = &kStandInOptions, mode = "of the stand-in";
  } else if (flags.count("demo")) {
    allowed = &kDemoOptions, mode = "of the demo";
  }
  for (const auto& name : given) {
    if (!allowed->count(name)) return usage("\"--" + name + "\" is not an option " + mode);
  }

  if (flags.count("client")) {
    // Its last line, "exited", comes once main() has returned and the exit
    // handlers and destructors of what the run made have run: a program
    // watching the client tells its own exit work from the sanitizer's.
    std::atexit(sayExited);
    // A phone's client ends its session in order before the statics go:
    // background work (request logs, late replies) must not meet them.
    const int result = runClient(values, flags);
    std::cout.flush();
    return rt::Shutdown::beforeExit(result);
  }
  if (flags.count("stand-in")) {
    if (!values.count("work-dir")) return usage("the stand-in needs --work-dir");
    auto rewriting = rewritingOf(values);
    if (!rewriting.ok()) return usage(rewriting.status().message());
    const int result = run::serveStandIn(values["work-dir"], *rewriting, values["kept-dir"]);
    std::cout.flush();
    std::_Exit(result);
  }
  if (flags.count("demo")) {
    run::RunOptions options;
    options.program = ownPath(argv[0]);
    options.configPath = values["config"];
    const auto workDir = workFolder(values["work-dir"]);
    if (!workDir) return 1;
    options.workDir = *workDir;
    return rt::Shutdown::beforeExit(run::conductDemo(options));
  }
  const int result = runInteractive(values, flags, ownPath(argv[0]));
  std::cout.flush();
  return rt::Shutdown::beforeExit(result);
}

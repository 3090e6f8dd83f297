// kelpa_crawler: signs in on the demo school as one demo person and visits
// every screen reachable from the tabs (Crawler), then writes the atlas and
// prints its path. The exit code is 0 when the crawl found no fault that the
// table (known-gaps.table) does not name, 1 when it did, 2 when it could not
// run.
//
//   kelpa_crawler --role teacher|parent|pupil --atlas DIR [--table FILE]
//                 [--tabs N,N...] [--start STEP>STEP...]
//                 [--depth N] [--actions N] [--seconds N] [--faults N] [--words FILE]
//                 [--rewrite ATTACKS [--rewrite-seed N]] [--peer ACCOUNT] [--poster ACCOUNT]
//                 [--session signed-in|signed-out] [--school with-english|without-english]
//                 [--type-text SCREEN=TEXT]
//   kelpa_crawler --write-words FILE
//
// --tabs crawls from those tabs only (0 is the first); --start does the
// named elements in turn from the (one) tab and crawls from the screen they
// end on, so that CTest runs one role as several crawls, each with its own
// time bound, and a large branch cannot starve the others. --faults N stops
// exploring once N faults are found. --words reads the words of the
// client's own texts from the list --write-words wrote (the sources are read
// otherwise), for the check of the alerts' and notes' words.
//
// --rewrite has the stand-in rewrite its replies' JSON (ReplyRewriter:
// "all" or some of numbers,strings,paths,lists,depth,types) by the seed of
// --rewrite-seed, else of the environment's KELPA_REWRITE_SEED, else a fresh
// one (printed first, to replay a failure with), from before sign-in on; the
// sign-in's own replies are spared, so that the crawl gets past the login
// screen. Such a crawl judges survival only: what screens show of garbage is
// listed but fails nothing, and the exit code is 0 when the crawl ran to its
// end (a crash or a sanitizer report ends the process before that with
// another).
//
// A crawl that reaches no screen (a signed-in client showing no tabs, a
// crawl that entered nothing) exercised nothing: it fails, rewriting or not.
//
// --peer has a second client, signed in as that demo person in a process of
// its own (the run program's client, beside this program in the build or
// named by KELPA_RUN_PROGRAM; its phone under DIR/peer), send one message of
// every kind the chat shows to the crawled person and to the class group
// once the crawler has signed in; the crawl starts when its client has stored
// them all, so their bubbles are drawn, checked and tapped.
//
// --poster has a second client, signed in as that demo person in a process
// of its own (its phone under DIR/poster), post a text to the friend zone
// and one to the class circle before this client signs in; the new-item poll
// after this client's login finds them (the discover tab's dots and the
// newest posters' avatars).
//
// --session signed-out crawls the client as it starts on a new phone, not
// signed in: from the sign-in screen (registration, the service terms); the
// role only names whose phone it is.
//
// --type-text types TEXT, in place of "crawl 测试", into the fields of the
// screens of class SCREEN: the id that a search by id finds.
//
// --school without-english serves the demo school as it was before it
// opened the English module: the module's entry shows its guide.
//
// The back-end stand-in with the demo school runs in this process; the phone
// is new, under DIR/phone. Anything there that group or others may read,
// write or enter after the crawl is a fault too.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <openssl/crypto.h>

#include "app/account/SVUserLoginViewController.h"
#include "foundation/store/SVSqliteMgr.h"
#include "me/manager/MeManager.h"
#include "app/shell/SVAppDelegate.h"
#include "app/shell/SVRootViewController.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "chat/store/SVCHChatDbOperation.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/Shutdown.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/runtime/core/AddressSanitizer.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/web/engine/WpeEngine.h"
#include "tools/backend/http/ReplyRewriter.h"
#include "tools/backend/im/ImBackend.h"
#include "tools/crawler/Atlas.h"
#include "tools/crawler/Crawler.h"
#include "tools/crawler/ExitWatch.h"
#include "tools/crawler/SecondClient.h"
#include "tools/run/ChildProcess.h"
#include "tools/run/ClientHosts.h"
#include "tools/run/DemoAlbum.h"
#include "tools/run/DemoFavourites.h"
#include "tools/run/OpenToOthers.h"
#include "tools/run/DemoPhotoAlbums.h"
#include "tools/run/DemoBackend.h"
#include "tools/run/DemoWorld.h"
#include "proto/WireValues.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kSignInBound = 20s;
constexpr auto kSettleBound = 10s;
// The replies the sign-in waits for, left as they are by a rewriting crawl.
constexpr const char* kSignInPaths[] = {"/v2/user/get_info", "/v2/user/get_info_base"};

constexpr const char* kUsage =
    "usage: kelpa_crawler --role teacher|parent|pupil --atlas DIR [--table FILE] [--tabs N,N...] "
    "[--start STEP>STEP...] [--depth N] [--actions N] [--seconds N] [--faults N] [--words FILE] "
    "[--rewrite ATTACKS [--rewrite-seed N]] [--peer ACCOUNT] [--poster ACCOUNT] [--session signed-in|signed-out] "
    "[--school with-english|without-english] [--type-text SCREEN=TEXT]\n"
    "       kelpa_crawler --write-words FILE\n";

int usage(const std::string& why) {
  std::cerr << "kelpa_crawler: " << why << "\n" << kUsage;
  return 2;
}

std::uint64_t imFramesOf(backend::ImFrameServer& server) {
  const auto keepAlives = server.receivedCount(wire::CommandId::KeepAlive);
  return server.receivedTotal() - keepAlives;
}

// Signs in on the login screen as a person would; false with the reason printed.
bool signIn(const run::DemoPerson& person) {
  auto& loop = rt::RunLoop::main();
  auto navigation = SVAppDelegate::getNavigationCtl();
  auto login = navigation ? std::dynamic_pointer_cast<SVUserLoginViewController>(navigation->topViewController())
                          : nullptr;
  if (!login) {
    std::cout << "FAILED: there is no login screen\n";
    return false;
  }
  login->view();
  loop.drain();
  login->userIdTextField()->typeText(person.account);
  login->passWordTextField()->typeText(person.password);
  login->tmpButton()->tap();
  loop.runUntil([&] { return navigation->topViewController() != login || ui::AlertView::topVisibleAlert(); },
                kSignInBound);
  if (navigation->topViewController() == login) {
    auto alert = ui::AlertView::topVisibleAlert();
    std::cout << "FAILED: signing in as " << person.account << ": "
              << (alert ? "the login screen says \"" + alert->message() + "\"" : std::string("no answer in time"))
              << "\n";
    return false;
  }
  // The relations and the offline messages arrive after the login screen
  // goes; the login ends ("USER_LOGIN") once the relations' notices are in,
  // and then the discover tab's new-item poll goes out: a person looks at
  // the tabs once they have settled.
  auto app = SVAppDelegate::sharedAppDelegate();
  bool loginEnded = false;
  auto& center = rt::NotificationCenter::defaultCenter();
  center.addObserver(&loginEnded, SVRootViewController::kUserLogin, nullptr,
                     [&loginEnded](const rt::Notification&) { loginEnded = true; });
  loop.runUntil([&] { return app->hasFetchRelation() && loginEnded; }, kSettleBound);
  center.removeObserver(&loginEnded);
  if (!loginEnded) std::cout << "warning: the login's relations did not end within " << kSettleBound.count() << " s\n";
  loop.runUntil([] { return net::HttpRequest::inFlightCount() == 0; }, kSettleBound);
  loop.runUntil([] { return false; }, 500ms);
  (void)SVCHChatDbOperation::sharedOperation()->waitUntilIdle(2000ms);
  loop.drain();
  return true;
}

// The titles of the tabs, in order: the items of the application's own tab
// bar (the platform bar under it has untitled items).
std::vector<std::string> tabTitles(const std::shared_ptr<ui::View>& view) {
  std::vector<std::string> titles;
  if (view->className() == "WTabItem") {
    for (const auto& child : view->subviews()) {
      if (auto* label = dynamic_cast<ui::Label*>(child.get()); label && !label->text().empty() && label->tag() == 0) {
        titles.push_back(label->text());
        break;
      }
    }
    return titles;
  }
  for (const auto& child : view->subviews()) {
    auto more = tabTitles(child);
    titles.insert(titles.end(), more.begin(), more.end());
  }
  return titles;
}

// The parts of a list separated by `separator`, without the spaces around
// them; none for an empty list.
std::vector<std::string> split(const std::string& list, char separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (from <= list.size() && !list.empty()) {
    const std::size_t to = std::min(list.find(separator, from), list.size());
    std::string part = list.substr(from, to - from);
    part.erase(0, part.find_first_not_of(' '));
    part.erase(part.find_last_not_of(' ') + 1);
    if (!part.empty()) parts.push_back(part);
    from = to + 1;
  }
  return parts;
}

// The words of the client's own texts: the list written by --write-words
// when there is one, else read from the sources.
crawl::Vocabulary clientWords(const std::string& listPath) {
  if (!listPath.empty()) {
    if (auto list = crawl::Vocabulary::read(listPath)) return std::move(*list);
    std::cout << "warning: cannot read the word list " << listPath << "; reading the sources\n";
  }
  const std::filesystem::path sources = KELPA_SOURCE_DIR;
  return crawl::Vocabulary::fromSources({sources / "src", sources / "platform"});
}

// The run program that plays the second client.
int crawlAs(const std::string& role, const std::filesystem::path& atlas, const std::string& tablePath,
            const std::string& wordsPath, crawl::CrawlOptions options,
            const std::optional<backend::ReplyRewritePlan>& rewriting, const std::string& peerAccount,
            const std::string& posterAccount,
            bool signedOut, run::DemoBackend::Data school) {
  auto gaps = crawl::KnownGaps::read(tablePath);
  if (!gaps.ok()) return usage(gaps.status().message());
  auto started = run::DemoBackend::start(school);
  if (!started.ok()) {
    std::cout << "FAILED: starting the back-end stand-in: " << started.status().message() << "\n";
    return 2;
  }
  auto backend = std::move(*started);
  const run::DemoPerson* person = nullptr;
  for (const auto& someone : backend->people()) {
    if (someone.account == role) person = &someone;
  }
  if (!person) return usage("no demo person \"" + role + "\"");
  const run::DemoPerson* peer = nullptr;
  for (const auto& someone : backend->people()) {
    if (!peerAccount.empty() && someone.account == peerAccount && &someone != person) peer = &someone;
  }
  if (!peerAccount.empty() && !peer) return usage("--peer takes another demo person than --role");
  const run::DemoPerson* poster = nullptr;
  for (const auto& someone : backend->people()) {
    if (!posterAccount.empty() && someone.account == posterAccount && &someone != person) poster = &someone;
  }
  if (!posterAccount.empty() && !poster) return usage("--poster takes another demo person than --role");
  if (rewriting) {
    auto plan = *rewriting;
    plan.sparedPaths.insert(plan.sparedPaths.end(), std::begin(kSignInPaths), std::end(kSignInPaths));
    backend->http().faults().setRewriter(std::make_shared<backend::ReplyRewriter>(plan));
    std::cout << "rewriting replies: " << plan.describe() << " (survival only)\n";
  }

  run::configureClientHosts(backend->config());
  // A new phone that has seen this version: no welcome pages over the login.
  rt::UserDefaults::standard().setString(SVAppDelegate::kWelcomeVersionKey, rt::Bundle::main().version());
  // Web pages render as in the client, so the atlas shows them.
  ui::WpeEngine::installShared();
  auto app = SVAppDelegate::sharedAppDelegate();
  app->didFinishLaunchingWithOptions();
  app->applicationDidBecomeActive();
  rt::RunLoop::main().drain();
  if (signedOut) {
    // One "tab": the sign-in screen the client shows at launch.
    std::cout << "crawling signed out, from the screen shown at launch\n";
    options.tabs = {""};
  } else {
    if (poster && !crawl::SecondClient::postBefore(*backend, *poster, atlas)) return 1;
    // The favourites a new phone of the run program gives at the first sign-in
    // (pictures and drawing recordings), so their lists and replays are crawled.
    const auto favourites = run::DemoFavourites::watchSignIns();
    std::cout << "signing in as " << person->account << " (" << person->name << ")\n";
    if (!signIn(*person)) return 1;
    std::unique_ptr<run::ChildProcess> peerClient;
    if (peer && !crawl::SecondClient::sendEveryKind(*backend, *person, *peer, atlas, peerClient)) return 1;
    peerClient.reset();
    options.tabs = tabTitles(app->window());
  }
  if (options.tabs.empty()) {
    // Named with the screen on top, which is what hid them.
    const auto navigation = SVAppDelegate::getNavigationCtl();
    const auto top = navigation ? navigation->topViewController() : nullptr;
    std::cout << "FAILED: the signed-in client shows no tabs"
              << (top ? " (" + top->className() + " on top)" : std::string()) << "\n";
    return 1;
  }
  options.atlasFolder = atlas;
  const auto reading = std::chrono::steady_clock::now();
  auto vocabulary = std::make_shared<crawl::Vocabulary>(clientWords(wordsPath));
  std::cout << fmt::format("the client's words: {} read in {:.2f} s\n", vocabulary->size(),
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - reading).count());
  // The crawler's own typing is among what the client shows back.
  vocabulary->addWord("crawl");
  if (vocabulary->size() <= 1) {
    std::cout << "warning: no words of the client were read; the alerts' words are not checked\n";
  } else {
    options.vocabulary = std::move(vocabulary);
  }
  // The crawl stays signed in: the settings' logout is seen (its sheet, the
  // way back to the tab) but not carried out.
  me::MeManager::installShellHooks({[](const std::string& event) { std::cout << "raised " << event << "\n"; }});
  // Names the client knows: the relation store's people, and the demo
  // people (the signed-in profile among them) by id and login account.
  std::map<std::string, std::string> demoNames;
  for (const auto& someone : backend->people()) {
    demoNames[someone.account] = someone.name;
    demoNames[std::to_string(someone.userId)] = someone.name;
  }
  options.knownNames = [demoNames] {
    auto names = demoNames;
    if (auto users = SVSqliteMgr::sharedInstance()->getAllUserInfo()) {
      for (const auto& user : *users) {
        const rt::Json fields = user->toDictionary();
        auto text = [&](const char* key) {
          const auto found = fields.find(key);
          if (found == fields.end()) return std::string();
          return found->is_string() ? found->get<std::string>() : found->is_number() ? found->dump() : std::string();
        };
        std::string name = text("userName");
        if (name.empty()) name = text("realName");
        if (!text("userId").empty() && !name.empty()) names[text("userId")] = name;
      }
    }
    return names;
  };
  crawl::WorldProbe probe;
  auto* http = &backend->http();
  auto* im = &backend->im();
  probe.httpCount = [http] { return http->log().size(); };
  probe.httpCallsFrom = [http](std::size_t from) {
    std::vector<std::string> calls;
    const auto entries = http->log().entries();
    for (std::size_t i = from; i < entries.size(); ++i) calls.push_back(entries[i].method + " " + entries[i].path);
    return calls;
  };
  probe.imFrames = [im] { return imFramesOf(im->imServer()) + imFramesOf(im->messageStoreServer()); };
  probe.home = std::getenv("KELPA_HOME");

  const auto began = std::chrono::steady_clock::now();
  rt::Clock::shared().setManual(true);
  crawl::Crawler crawler(app->window(), probe, *gaps, options);
  crawler.crawl();
  rt::Clock::shared().setManual(false);
  if (!crawler.startFailure().empty()) std::cout << "FAILED: " << crawler.startFailure() << "\n";
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

  int result = crawler.faultCount() == 0 && crawler.startFailure().empty() ? 0 : 1;
  // Garbage drawn is not judged: having got here is the pass.
  if (rewriting) result = 0;
  if (crawler.screens().empty()) {
    std::cout << "FAILED: the crawl reached no screen\n";
    result = 1;
  }
  auto written = crawl::writeAtlas(atlas, {role, crawler.stoppedEarly()}, crawler, *gaps);
  if (!written.ok()) {
    std::cout << "FAILED: " << written.status().message() << "\n";
    result = 2;
  }
  std::cout << fmt::format("crawled as {}: {} screens, {} actions, {} faults in {:.1f} s ({:.1f} s judging screens){}\n",
                           role, crawler.screens().size(), crawler.actionCount(), crawler.faultCount(), seconds,
                           crawler.checkSeconds(),
                           crawler.stoppedEarly().empty() ? "" : " (stopped early: " + crawler.stoppedEarly() + ")");
  if (written.ok()) std::cout << "atlas: " << *written << "\n";
  for (const auto& screen : crawler.screens()) {
    for (const auto* list : {&screen.flaws, &screen.actions}) {
      for (const auto& action : *list) {
        if (!action.fault.empty())
          std::cout << fmt::format("{} on {}: {}: {} (route: {} steps)\n",
                                   rewriting ? "noted (not judged)" : "FAULT", screen.name, action.label, action.fault,
                                   screen.route.size() - 1);
      }
    }
  }

  (void)SVCHChatDbOperation::sharedOperation()->waitUntilIdle(5000ms);
  for (const auto& open : run::openToOthers(atlas / "phone")) {
    std::cout << (rewriting ? "noted (not judged)" : "FAULT") << " in the phone's home: " << open
              << " is open to others\n";
    if (!rewriting) result = std::max(result, 1);
  }
  if (poster) {
    for (const auto& open : run::openToOthers(atlas / "poster")) {
      std::cout << "FAULT in the second client's folder: " << open << " is open to others\n";
      result = std::max(result, 1);
    }
  }
  if (peer) {
    for (const auto& open : run::openToOthers(atlas / "peer")) {
      std::cout << "FAULT in the second client's folder: " << open << " is open to others\n";
      result = std::max(result, 1);
    }
  }
  if (rewriting) {
    std::cout << fmt::format("survived {} rewritten replies ({})\n", backend->http().faults().rewriter()->rewritten(),
                             rewriting->describe());
  }
  // The teardown below has hung once in many crawls after a verdict was
  // printed; a bound there fails the crawl at once with every thread's stack.
  crawl::ExitWatch::arm(std::chrono::seconds(90));
  SVKPManager::sharedInstance()->disconnect();
  rt::RunLoop::main().drain();
  ui::WpeEngine::shared()->stop();
  backend.reset();
  std::cout.flush();
  return rt::Shutdown::beforeExit(result);
}

}  // namespace

#if KELPA_ADDRESS_SANITIZER
// As in the test programs: freed memory is overwritten, so a read through a
// stale pointer inside the uninstrumented standard library fails here too.
extern "C" const char* __asan_default_options() { return "max_free_fill_size=4096"; }
#endif

int main(int argc, char** argv) {
  // Each line goes out as printed: a crawl killed at its time-out or aborted
  // by a sanitizer keeps what it printed, the seed that replays it first.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // libcrypto frees its state in an exit handler of its own, which also
  // deletes the key through which each thread frees its thread's state (error
  // queue, random generators) as it ends: a worker thread still ending while
  // the process exits then leaks that state, and the leak checker, run after
  // every exit handler, reports it by the timing of the threads. Asked first,
  // before any use of the library (the HTTP layer's included), the library
  // keeps its state until the process ends, where it stays reachable, and
  // every thread frees its own as it ends.
  OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
  std::map<std::string, std::string> values;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!arg.starts_with("--") || i + 1 >= argc) return usage("\"" + arg + "\" is not an option with a value");
    values[arg.substr(2)] = argv[++i];
  }
  for (const auto& [name, value] : values) {
    if (name != "role" && name != "atlas" && name != "table" && name != "tabs" && name != "start" &&
        name != "depth" && name != "actions" && name != "seconds" && name != "faults" && name != "words" &&
        name != "write-words" && name != "rewrite" && name != "rewrite-seed" && name != "peer" && name != "poster" &&
        name != "session" && name != "school" && name != "type-text")
      return usage("unknown option --" + name);
  }
  if (values.count("write-words")) {
    const auto words = clientWords("");
    if (!words.write(values["write-words"])) return usage("cannot write " + values["write-words"]);
    std::cout << fmt::format("{} words written to {}\n", words.size(), values["write-words"]);
    return 0;
  }
  if (!values.count("role") || !values.count("atlas")) return usage("--role and --atlas are needed");
  crawl::CrawlOptions options;
  try {
    if (values.count("depth")) options.maxDepth = std::stoi(values["depth"]);
    if (values.count("actions")) options.maxActions = std::stoul(values["actions"]);
    if (values.count("seconds")) options.timeBound = std::chrono::seconds(std::stoi(values["seconds"]));
    if (values.count("faults")) options.maxFaults = std::stoul(values["faults"]);
    for (const auto& tab : split(values["tabs"], ',')) options.startTabs.push_back(std::stoi(tab));
  } catch (const std::exception&) {
    return usage("--tabs, --depth, --actions, --seconds and --faults take whole numbers");
  }
  std::optional<backend::ReplyRewritePlan> rewriting;
  if (values.count("rewrite")) {
    std::uint64_t seed = 0;
    const char* given = std::getenv("KELPA_REWRITE_SEED");
    try {
      if (values.count("rewrite-seed")) {
        seed = std::stoull(values["rewrite-seed"]);
      } else if (given && *given) {
        seed = std::stoull(given);
      } else {
        seed = (static_cast<std::uint64_t>(std::random_device{}()) << 32) | std::random_device{}();
      }
    } catch (const std::exception&) {
      return usage("--rewrite-seed and KELPA_REWRITE_SEED take a whole number");
    }
    std::cout << fmt::format("rewrite seed {} (replay: --rewrite-seed {}, or KELPA_REWRITE_SEED={} for a CTest entry)\n",
                             seed, seed, seed);
    auto plan = backend::ReplyRewritePlan::parse(values["rewrite"], seed);
    if (!plan.ok()) return usage(plan.status().message());
    rewriting = *plan;
  } else if (values.count("rewrite-seed")) {
    return usage("--rewrite-seed goes with --rewrite");
  }
  if (values.count("type-text")) {
    const std::string& pair = values["type-text"];
    const auto equals = pair.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == pair.size())
      return usage("--type-text takes SCREEN=TEXT");
    options.typedTexts[pair.substr(0, equals)] = pair.substr(equals + 1);
  }
  options.startSteps = split(values["start"], '>');
  if (!options.startSteps.empty() && options.startTabs.size() != 1)
    return usage("--start needs one tab to start from (--tabs N)");
  const std::filesystem::path atlas = values["atlas"];
  const std::string table = values.count("table") ? values["table"] : std::string(KELPA_CRAWLER_TABLE);
  // A new phone each time. The umask is left as it is: the client makes its
  // files owner-only itself, and the crawl checks it (openToOthers).
  std::error_code error;
  std::filesystem::remove_all(atlas, error);
  if (const rt::Status made = rt::Files::createDirectories(atlas / "phone"); !made.ok())
    return usage("cannot make " + atlas.string() + ": " + std::generic_category().message(made.code()));
  setenv("KELPA_HOME", (atlas / "phone").c_str(), 1);
  if (auto album = run::DemoAlbum::fillIfEmpty((atlas / "phone").string(), values["role"]); !album.ok())
    return usage("cannot fill the photo album: " + album.message());
  if (auto albums = run::DemoPhotoAlbums::fillIfMissing((atlas / "phone").string(), values["role"]); !albums.ok())
    return usage("cannot fill the photo albums: " + albums.message());
  if ((values.count("peer") || values.count("poster")) && rewriting)
    return usage("--peer and --poster do not go with --rewrite");
  const std::string session = values.count("session") ? values["session"] : "signed-in";
  if (session != "signed-in" && session != "signed-out") return usage("--session is signed-in or signed-out");
  if (session == "signed-out" && (values.count("peer") || values.count("poster") || !options.startSteps.empty()))
    return usage("a signed-out crawl takes neither --peer, --poster nor --start");
  const std::string school = values.count("school") ? values["school"] : "with-english";
  if (school != "with-english" && school != "without-english")
    return usage("--school is with-english or without-english");
  return crawlAs(values["role"], atlas, table, values["words"], options, rewriting, values["peer"], values["poster"],
                 session == "signed-out",
                 school == "with-english" ? run::DemoBackend::Data::School
                                          : run::DemoBackend::Data::SchoolWithoutEnglish);
}

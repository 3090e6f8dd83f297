#include "tools/run/DemoConductor.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <thread>

#include "tools/run/ChildProcess.h"
#include "tools/run/DemoBackend.h"
#include "tools/run/PrivateFiles.h"
#include "tools/run/Say.h"

namespace run {

namespace {

using namespace std::chrono_literals;

// A client bounds each of its steps itself (the login, the IM link, a push
// that may take 30 s on a loaded machine) and says "failed: ..." when one runs
// out; the conductor stops at that line or at the client's end. Its own limit
// only catches a client that hangs, so it is longer than any of the client's:
// a shorter one failed slow but sound steps without a reason.
constexpr auto kChildHangLimit = 90s;
constexpr const char* kFirstText = "你好 Bob, this is Alice: see you at the school gate at four.";
constexpr const char* kSecondText = "Bob, the homework is on page 12 (sent while you were offline).";

int failed(const std::string& step) {
  say("FAILED: " + step);
  return 1;
}

// One demo client: its lines are printed as they come, indented under its name.
class Client {
 public:
  // The client's process, or an error when it cannot start.
  static rt::Result<std::unique_ptr<Client>> start(const RunOptions& options, const std::string& configFile,
                                                   const DemoAccount& account, std::vector<std::string> action) {
    const std::string home = options.workDir + "/" + account.account + "-" + std::to_string(++starts_);
    std::error_code error;
    std::filesystem::remove_all(home, error);  // a fresh phone, even when the folder is reused
    if (auto made = makePrivateFolder(home); !made.ok()) return made;
    std::vector<std::string> arguments = {"--client", "--config", configFile, "--home", home,
                                          "--account", account.account, "--password", account.password};
    arguments.insert(arguments.end(), action.begin(), action.end());
    auto child = ChildProcess::start(options.program, arguments);
    if (!child.ok()) return child.status();
    return std::make_unique<Client>(std::move(*child), account.account);
  }

  Client(std::unique_ptr<ChildProcess> child, std::string name) : child_(std::move(child)), name_(std::move(name)) {}

  // Prints lines until one starts with `prefix` (answered), the client says
  // it failed, or it ends.
  std::optional<std::string> until(const std::string& prefix) {
    const auto deadline = std::chrono::steady_clock::now() + kChildHangLimit;
    while (std::chrono::steady_clock::now() < deadline) {
      auto line = child_->readLine(std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now()));
      if (!line) return std::nullopt;
      say("    " + name_ + ": " + *line);
      if (line->rfind("failed: ", 0) == 0) {
        reason_ = line->substr(8);
        return std::nullopt;
      }
      if (line->rfind(prefix, 0) == 0) return line;
    }
    return std::nullopt;
  }

  // Prints the rest of the client's lines; true when it ended with 0 after
  // its chat store finished every write.
  bool finish() {
    bool writesFinished = false;
    while (auto line = child_->readLine(kChildHangLimit)) {
      say("    " + name_ + ": " + *line);
      if (line->rfind("failed: ", 0) == 0) reason_ = line->substr(8);
      if (line->rfind("chat store: every write finished", 0) == 0) writesFinished = true;
    }
    const auto code = child_->wait(kChildHangLimit);
    return code && *code == 0 && writesFinished;
  }

  // What the client said failed, as a clause to add to the step's name.
  std::string reason() const { return reason_.empty() ? std::string() : ": " + reason_; }

 private:
  static inline int starts_ = 0;
  std::unique_ptr<ChildProcess> child_;
  std::string name_;
  std::string reason_;
};

std::uint32_t userIdFrom(const std::string& line) {
  const auto colon = line.find(':');
  return colon == std::string::npos ? 0 : static_cast<std::uint32_t>(std::strtoul(line.c_str() + colon + 1, nullptr, 10));
}

// Waits (bounded) until the stand-in's store holds the message read by its receiver.
std::optional<backend::ImStoredMessage> acknowledged(DemoBackend& backend, const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < deadline) {
    auto stored = backend.storedMessage(text);
    if (stored && stored->read) return stored;
    std::this_thread::sleep_for(10ms);
  }
  return std::nullopt;
}

// Without the stand-in (other hosts) there is no store to look into.
bool storeShowsReceived(DemoBackend* backend, const std::string& text) {
  if (!backend) return true;
  const auto stored = acknowledged(*backend, text);
  if (!stored) return false;
  say("  The message store holds it as message " + stored->messageID + ", marked as received by its recipient.");
  return true;
}

}  // namespace

namespace {

int playDemo(const RunOptions& options);

}  // namespace

int conductDemo(const RunOptions& options) {
  const int result = playDemo(options);
  // The phones' homes hold their users' data and defaults: nothing the run
  // leaves behind is for other users of the machine.
  if (std::filesystem::exists(options.workDir)) {
    if (auto tightened = makeTreePrivate(options.workDir); !tightened.ok()) say("warning: " + tightened.message());
  }
  return result;
}

namespace {

int playDemo(const RunOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  std::unique_ptr<DemoBackend> backend;
  RunConfig config;
  if (options.configPath.empty()) {
    auto demo = DemoBackend::start();
    if (!demo.ok()) return failed("starting the back-end stand-in: " + demo.status().message());
    backend = std::move(*demo);
    config = backend->config();
    say("Back-end stand-in started on loopback: IM login port " + std::to_string(config.loginPort) +
        ", server list port " + std::to_string(config.serverListPort) + ", HTTP API port " +
        std::to_string(config.apiPort) + "; demo users \"" + config.sender.account + "\" and \"" +
        config.receiver.account + "\" are friends.");
  } else {
    auto loaded = RunConfig::fromFile(options.configPath);
    if (!loaded.ok()) return failed("reading the configuration: " + loaded.status().message());
    config = *loaded;
    if (auto missing = config.missingAccounts()) return failed("reading the configuration: " + *missing);
    say("Using the hosts of " + options.configPath + ".");
  }
  // The folder and the configuration name the accounts and their passwords.
  if (auto made = makePrivateFolder(options.workDir); !made.ok()) return failed(made.message());
  const std::string configFile = options.workDir + "/hosts.json";
  if (auto written = writePrivateFile(configFile, config.toJson().dump(2)); !written.ok())
    return failed(written.message());
  say("Work folder (owner-only, kept after the run): " + options.workDir);
  const auto& sender = config.sender;
  const auto& receiver = config.receiver;

  say("1. " + receiver.account + " logs in and stays online.");
  // The first phone also writes its screens as pictures for a person to look at.
  const std::string screens = options.workDir + "/screens";
  auto online = Client::start(options, configFile, receiver, {"--receive", "1", "--screens", screens});
  if (!online.ok()) return failed("starting " + receiver.account + "'s client: " + online.status().message());
  const auto idLine = (*online)->until("user id:");
  if (!idLine) return failed(receiver.account + "'s login" + (*online)->reason());
  const std::string receiverId = std::to_string(userIdFrom(*idLine));
  if (!(*online)->until("status: online")) return failed(receiver.account + "'s IM link" + (*online)->reason());

  say("2. " + sender.account + " logs in and sends a text message; the message store saves and acknowledges it.");
  auto first = Client::start(options, configFile, sender, {"--send", kFirstText, "--to", receiverId});
  if (!first.ok()) return failed("starting " + sender.account + "'s client: " + first.status().message());
  if (!(*first)->until("sent:")) return failed("sending the message" + (*first)->reason());
  if (!(*first)->finish()) return failed(sender.account + "'s client");

  say("3. " + receiver.account + " receives it as a server push, stores it and acknowledges it.");
  if (!(*online)->until("received:")) return failed("receiving the message" + (*online)->reason());
  if (!(*online)->finish()) return failed(receiver.account + "'s client");
  if (!storeShowsReceived(backend.get(), kFirstText)) return failed("acknowledging the message");

  say("4. " + sender.account + " sends a second message while " + receiver.account + " is offline.");
  auto second = Client::start(options, configFile, sender, {"--send", kSecondText, "--to", receiverId});
  if (!second.ok()) return failed("starting " + sender.account + "'s client: " + second.status().message());
  if (!(*second)->until("sent:")) return failed("sending the offline message" + (*second)->reason());
  if (!(*second)->finish()) return failed(sender.account + "'s client");

  say("5. " + receiver.account + " logs in again and fetches it as an offline message.");
  auto fetch = Client::start(options, configFile, receiver, {"--receive", "1"});
  if (!fetch.ok()) return failed("starting " + receiver.account + "'s client: " + fetch.status().message());
  if (!(*fetch)->until("received:")) return failed("fetching the offline message" + (*fetch)->reason());
  if (!(*fetch)->finish()) return failed(receiver.account + "'s client after the offline fetch");
  if (!storeShowsReceived(backend.get(), kSecondText)) return failed("acknowledging the offline message");

  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  say("All steps passed in " + std::to_string(took.count()) + " ms.");
  return 0;
}

}  // namespace

}  // namespace run

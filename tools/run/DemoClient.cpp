#include "tools/run/DemoClient.h"

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>

#include "app/account/SVRegisterViewController.h"
#include "app/account/SVUserLoginViewController.h"
#include "app/shell/SVAppDelegate.h"
#include "chat/store/MessageData.h"
#include "chat/store/SVCHChatDbOperation.h"
#include "chat/store/SVChatDB.h"
#include "chat/store/SessionHistory.h"
#include "foundation/session/UserSession.h"
#include "im/center/SVChatMessageCenter.h"
#include "im/center/SVChatMessageCenterDelegate.h"
#include "im/message/SVChatMessaegModel.h"
#include "im/core/tcp/SVCoreStream.h"
#include "im/session/SVKPManager.h"
#include "im/session/LinkStatus.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Button.h"
#include "tools/run/ClientHosts.h"
#include "tools/run/EveryKindReceipt.h"
#include "tools/run/ZonePoster.h"
#include "tools/run/LocationWalk.h"
#include "tools/run/Say.h"

namespace run {

namespace {

using namespace std::chrono_literals;

constexpr auto kStepTimeout = 10s;
// A push is delivered, stored and announced by several threads of both
// processes; on a loaded machine (the sanitizer build with every test at
// once) that has taken longer than one step.
constexpr auto kReceiveTimeout = 30s;
constexpr auto kProbeTimeout = 3s;
// The sender uploads three files and records its voice first.
constexpr auto kEveryKindTimeout = 90s;
constexpr long kMismatchAlertTag = 101;

// Removes an observer from the centre on every way out of a scope.
struct ObserverRemoval {
  rt::NotificationCenter& center;
  const void* observer;
  ~ObserverRemoval() { center.removeObserver(observer); }
};

// Hears the result of the one message this client sends.
class SendListener : public SVChatMessageCenterDelegate {
 public:
  void sendChatMessageSuccessed(const Model& model) override { messageID = model->messageID(), done = 1; }
  void sendChatMessageFailed(const Model&, int32_t errorCode) override { error = errorCode, done = 2; }
  void sendChatMessageTimeOut(const Model&) override { done = 3; }

  int done = 0;
  int32_t error = 0;
  std::string messageID;
};

// The text messages stored so far, newest conversations first; each printed once.
int printNewMessages(std::set<std::string>& printed) {
  auto store = SVChatDB::shareChatDB();
  int found = 0;
  for (const auto& session : store->getAllVisibleSessionHistory()) {
    const auto rows = store->getMsgBySessionId(session->autoID, 1, 50);
    if (!rows) continue;
    for (const auto& row : *rows) {
      auto message = std::dynamic_pointer_cast<MessageData>(row);
      if (!message || message->contentType != 0 || !printed.insert(message->msgID).second) continue;
      say("received: \"" + message->msgContent + "\" (message " + message->msgID + " from user " +
          std::to_string(message->userId) + "), stored in the chat database");
      ++found;
    }
  }
  return found;
}

// Waits until the store holds every kind from the sender, then says each.
int receiveEveryKind(const EveryKindTask& task) {
  auto& loop = rt::RunLoop::main();
  say("waiting for every kind from user " + std::to_string(task.peerId) + " and group " +
      std::to_string(task.groupId));
  std::vector<ReceivedKind> received;
  auto looked = std::chrono::steady_clock::time_point();
  const bool complete = loop.runUntil(
      [&] {
        // The store is read a few times a second, not at every turn of the loop.
        if (std::chrono::steady_clock::now() - looked < 250ms) return false;
        looked = std::chrono::steady_clock::now();
        received = receivedKinds(task.peerId, task.groupId);
        return missingKinds(received).empty();
      },
      kEveryKindTimeout);
  for (const auto& entry : received) {
    if (entry.complete) {
      say("received: the " + std::string(entry.kind.name) + " (content type " +
          std::to_string(entry.kind.contentType) + "): " + entry.detail);
    }
  }
  if (!complete) return fail("receiving every kind: missing " + missingKinds(received));
  say("received every kind: " + std::to_string(received.size()) + " messages");
  return 0;
}

// Why the login host cannot be reached, or nothing when it takes a connection.
std::optional<std::string> unreachable(const std::string& host, std::uint16_t port) {
  const std::string where = host + ":" + std::to_string(port);
  asio::io_context context;
  asio::ip::tcp::socket socket(context);
  asio::error_code error;
  const auto address = asio::ip::make_address(host, error);
  if (error) return "the login host \"" + host + "\" is not an IP address";
  std::optional<asio::error_code> outcome;
  socket.async_connect({address, port}, [&](const asio::error_code& result) { outcome = result; });
  context.run_for(kProbeTimeout);
  if (!outcome) {
    return "time-out: the login server at " + where + " did not take the connection within " +
           std::to_string(kProbeTimeout.count()) + " s";
  }
  if (*outcome == asio::error::connection_refused) return "the login server at " + where + " refused the connection";
  if (*outcome) return "cannot reach the login server at " + where + ": " + outcome->message();
  return std::nullopt;
}

// The reason a login failed, from the alert the login screen shows.
std::string loginFailure(const ui::AlertView& alert) {
  if (alert.tag() == kMismatchAlertTag) {
    return "wrong account or password (the login screen says \"" + alert.message() + "\")";
  }
  return "the login screen says \"" + (alert.message().empty() ? alert.title() : alert.message()) + "\"";
}

// Writes the navigation controller's screen, bar included, as `dir`/`file`.
void writeScreen(const std::string& dir, const std::string& file, ui::NavigationController& navigation) {
  if (dir.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  const std::string path = dir + "/" + file;
  const rt::Status written = ui::ScreenRenderer::renderToPng(*navigation.view(), path, 2);
  say(written.ok() ? "screen written: " + path : "screen not written: " + written.message());
}

}  // namespace

int runDemoClient(const ClientTask& task) {
  auto& loop = rt::RunLoop::main();
  auto& center = rt::NotificationCenter::defaultCenter();
  configureClientHosts(task.config);

  // The link state is posted on the stream's queue, and a posting under way
  // there goes on after the observer is removed (the disconnect before exit
  // posts one): the observer owns what it writes, and is removed on every
  // return.
  auto online = std::make_shared<std::atomic<bool>>(false);
  center.addObserver(online.get(), LinkStatus::kNotificationName, nullptr, [online](const rt::Notification& note) {
    const std::string status = note.userInfo.value("status", "");
    say("link: " + note.userInfo.value("title", std::string()) + " (status " + status + ")");
    // "链接成功" comes twice: when the stream connects (still authenticating)
    // and after authentication, when the server confirms the status online.
    auto stream = SVKPManager::sharedInstance()->coreStream();
    if (status == LinkStatus::kStatusConnected && stream && stream->state() == SVSocket::kStateReady) *online = true;
  });
  const ObserverRemoval removeLinkObserver{center, online.get()};

  if (task.track) geo::LocationManager::setTrack(*task.track);
  say("launching the client");
  auto app = SVAppDelegate::sharedAppDelegate();
  app->didFinishLaunchingWithOptions();
  loop.drain();

  auto navigation = SVAppDelegate::getNavigationCtl();
  if (!navigation) return fail("the application shows no screen");
  if (const auto stored = UserSession::currentUserId()) {
    // A used phone: the stored user signs in by itself, without the login screen.
    say("the phone keeps user " + *stored + ": signing in by itself");
    const bool settled = loop.runUntil(
        [&] { return online->load() || ui::AlertView::topVisibleAlert() != nullptr; }, task.loginTimeout);
    if (auto alert = ui::AlertView::topVisibleAlert(); alert && !*online) {
      return fail("signing in by itself: " + loginFailure(*alert));
    }
    if (!settled) {
      return fail("signing in by itself: time-out: not online within " + std::to_string(task.loginTimeout.count()) +
                  " s");
    }
    say("user id: " + *stored + " (signed in by itself)");
    writeScreen(task.screensDir, "root.png", *navigation);
  } else {
    auto login = std::dynamic_pointer_cast<SVUserLoginViewController>(navigation->topViewController());
    if (!login) return fail("the login screen did not appear");
    login->view();
    loop.drain();
    writeScreen(task.screensDir, "login.png", *navigation);
    if (!task.screensDir.empty()) {
      // The registration screen as the login screen's link opens it, in a
      // navigation of its own so that the login flow stays as it is.
      auto registration = ui::NavigationController::create(ui::ViewController::make<SVRegisterViewController>());
      registration->view();
      loop.drain();
      writeScreen(task.screensDir, "register.png", *registration);
    }
    say("login screen shown; typing the account \"" + task.account.account +
        "\" and the password, tapping \"登录\"");
    login->userIdTextField()->typeText(task.account.account);
    login->passWordTextField()->typeText(task.account.password);
    if (auto why = unreachable(task.config.imEntryHost, task.config.loginPort)) return fail("logging in: " + *why);
    login->tmpButton()->tap();

    // Logged in once the login screen is gone; a failure shows an alert.
    const bool ended = loop.runUntil(
        [&] { return navigation->topViewController() != login || ui::AlertView::topVisibleAlert() != nullptr; },
        task.loginTimeout);
    if (navigation->topViewController() == login) {
      if (auto alert = ui::AlertView::topVisibleAlert()) return fail("logging in: " + loginFailure(*alert));
      return fail(ended ? "logging in: the login screen stayed without saying why"
                        : "logging in: time-out: no answer within " + std::to_string(task.loginTimeout.count()) +
                              " s");
    }
    const auto userId = UserSession::currentUserId();
    if (!userId) return fail("logging in (no user record was stored)");
    say("user id: " + *userId + " (profile fetched, user folders, database and stores set up)");
    loop.drain();
    writeScreen(task.screensDir, "root.png", *navigation);
  }
  const auto userId = UserSession::currentUserId();
  if (!userId) return fail("the user record went away");

  if (!loop.runUntil([&] { return online->load(); }, kStepTimeout)) return fail("bringing the IM link up");
  say("status: online");

  int result = 0;
  if (task.walk && task.track) {
    result = walkTrack(*task.track);
  } else if (task.watchChild != 0) {
    result = watchChild(task.watchChild, task.screensDir);
  } else if (task.postToZones) {
    result = run::postToZones();
  } else if (task.everyKind && task.everyKindReceived) {
    result = receiveEveryKind(*task.everyKind);
  } else if (task.everyKind) {
    result = sendEveryKind(*task.everyKind);
  } else if (task.peerId != 0) {
    auto listener = std::make_shared<SendListener>();
    auto messages = SVChatMessageCenter::sharedInstance();
    messages->addDelegate(listener, rt::mainQueue());
    std::shared_ptr<SVChatMessaegModel> model;
    if (task.linkURL) {
      auto link = SVLinkInfoChatMessageModel::create();
      link->linkInfoTitle = task.text;
      link->linkURL = *task.linkURL;
      model = link;
    } else {
      auto text = SVTextChatMessaegModel::create();
      text->content = task.text;
      model = text;
    }
    model->fromUserID = std::stoi(*userId);
    model->setToUserID(static_cast<int32_t>(task.peerId));
    model->uniqueID = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    say("sending " + std::string(task.linkURL ? "a link to " + *task.linkURL + " titled " : "") + "\"" + task.text +
        "\" to user " + std::to_string(task.peerId));
    messages->sendChatMessage(model);
    loop.runUntil([&] { return listener->done != 0; }, kStepTimeout);
    if (listener->done == 1) {
      say("sent: the message store saved it as message " + listener->messageID + " and acknowledged the save");
    } else {
      result = fail(listener->done == 2 ? "sending (the store answered error " + std::to_string(listener->error) + ")"
                                        : "sending (no acknowledgement in time)");
    }
  } else {
    say("waiting for " + std::to_string(task.expected) + " message(s)");
    // The store is read only when the pipeline says it stored something
    // (both postings arrive on the main queue).
    std::set<std::string> printed;
    int received = 0;
    bool stored = true;  // messages may have been stored before these observers
    auto markStored = [&stored](const rt::Notification&) { stored = true; };
    center.addObserver(&printed, SVCHChatDbOperation::kNewMessageNotification, nullptr, markStored);
    center.addObserver(&printed, SVCHChatDbOperation::kLoadChatDataNotification, nullptr, markStored);
    auto count = [&] {
      if (stored) received += printNewMessages(printed);
      stored = false;
      return received >= task.expected;
    };
    if (!loop.runUntil(count, kReceiveTimeout)) result = fail("receiving (nothing arrived in time)");
    // Everything received is stored before the acknowledgements leave; let
    // both finish before logging out.
    (void)SVCHChatDbOperation::sharedOperation()->waitUntilIdle(kStepTimeout);
    loop.runUntil([] { return false; }, 300ms);
    center.removeObserver(&printed);
  }

  // Nothing the client handed to the chat store may be lost by exiting.
  if (!SVCHChatDbOperation::sharedOperation()->waitUntilIdle(kStepTimeout)) {
    result = fail("the chat store's writes did not finish in time");
  } else {
    say("chat store: every write finished");
  }
  SVKPManager::sharedInstance()->disconnect();
  loop.drain();
  say("logged out");
  return result;
}

}  // namespace run

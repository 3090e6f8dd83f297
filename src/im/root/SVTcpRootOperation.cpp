#include "im/root/SVTcpRootOperation.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "foundation/model/ModelObject.h"
#include "foundation/session/CurrentUser.h"
#include "im/center/SVChatMessageCenter.h"
#include "im/core/tcp/SVCoreStream.h"
#include "im/module/SVCoreModule.h"
#include "im/module/login/SVLoginModule.h"
#include "im/module/push/SVNotificationModule.h"
#include "im/root/RootSystemLine.h"
#include "im/session/SVKPManager.h"
#include "im/session/LinkStatus.h"
#include "im/session/SessionManagerAccess.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/core/UntilExit.h"

namespace {

constexpr int32_t kPersonalStatusCommand = 5005;
constexpr int32_t kGroupStatusCommand = 5007;

struct Installed {
  std::mutex mutex;  // guards the two services
  std::shared_ptr<RootChatStore> chatStore;
  std::shared_ptr<RootFriendZone> friendZone;
};

// Kept for the whole process, across singleton resets, like the store makers.
Installed& installed() { return rt::untilExit<Installed>(); }

// "host:port" with a port of decimal digits: the port; nothing otherwise.
std::optional<std::pair<std::string, uint32_t>> splitHostPort(const std::string& address) {
  const auto colon = address.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string port = address.substr(colon + 1);
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  (void)end;
  if (error != std::errc()) value = 0;
  return std::make_pair(address.substr(0, colon), value);
}

void post(const std::string& name, std::shared_ptr<rt::Object> object = nullptr, rt::Json userInfo = nullptr) {
  rt::NotificationCenter::defaultCenter().postNotificationName(name, std::move(object), std::move(userInfo));
}

}  // namespace

// Hears the stream pass its session check, on the main queue.
class SVTcpRootOperation::StreamSignIns : public SocketDelegate {
 public:
  explicit StreamSignIns(std::weak_ptr<SVTcpRootOperation> root) : root_(std::move(root)) {}
  void svSocketDidAuthenticate(const Socket& /*socket*/, const Packet& /*packet*/) override {
    if (auto root = root_.lock()) root->streamSignedIn();
  }

 private:
  std::weak_ptr<SVTcpRootOperation> root_;
};

std::shared_ptr<SVTcpRootOperation> SVTcpRootOperation::sharedRootOperation() {
  static std::mutex mutex;
  static std::shared_ptr<SVTcpRootOperation> instance;
  std::lock_guard lock(mutex);
  if (!instance) {
    instance = std::make_shared<SVTcpRootOperation>();
    rt::Singletons::registerReset([] {
      std::shared_ptr<SVTcpRootOperation> old;
      {
        std::lock_guard relock(mutex);
        old.swap(instance);
      }
      if (old) old->unlinkAll();
    });
  }
  return instance;
}

void SVTcpRootOperation::setChatStore(std::shared_ptr<RootChatStore> store) {
  std::lock_guard lock(installed().mutex);
  installed().chatStore = std::move(store);
}

void SVTcpRootOperation::setFriendZone(std::shared_ptr<RootFriendZone> friendZone) {
  std::lock_guard lock(installed().mutex);
  installed().friendZone = std::move(friendZone);
}

std::shared_ptr<RootChatStore> SVTcpRootOperation::chatStore() {
  std::lock_guard lock(installed().mutex);
  return installed().chatStore;
}

std::shared_ptr<RootFriendZone> SVTcpRootOperation::friendZone() {
  std::lock_guard lock(installed().mutex);
  return installed().friendZone;
}

SVTcpRootOperation::~SVTcpRootOperation() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

void SVTcpRootOperation::unlinkAll() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  if (loginModule_) loginModule_->removeDelegate(static_cast<LoginModuleDelegate*>(this));
  if (notificationModule_) notificationModule_->removeDelegate(static_cast<SVNotificationModuleDelegate*>(this));
  std::lock_guard lock(mutex_);
  if (auto stream = observedStream_.lock()) {
    stream->removeStateObserver(streamObserverId_);
    if (streamSignIns_) stream->removeDelegate(streamSignIns_.get());
  }
  if (auto center = linkedCenter_.lock()) center->removeDelegate(static_cast<SVChatMessageCenterDelegate*>(this));
  observedStream_.reset();
  linkedCenter_.reset();
}

void SVTcpRootOperation::start() {
  auto self = shared_from_this();
  // A new session finds out afresh whether the store writes.
  rt::cancelPreviousPerformRequests(this, "retryRefusedMessages");
  retryArmed_ = false;
  storeRefusing_ = false;
  auto manager = SVKPManager::sharedInstance();

  if (loginModule_) loginModule_->removeDelegate(static_cast<LoginModuleDelegate*>(this));
  loginModule_ = SVLoginModule::create(manager->serverListHostName(), kEntryLoginPort);
  loginModule_->setSessionAccess(SessionManagerAccess::shared());
  loginModule_->addDelegate(std::static_pointer_cast<LoginModuleDelegate>(self), rt::mainQueue());

  linkStream();
  linkMessageCenter();
  registerOnce();

  rt::cancelPreviousPerformRequests(this, "askServerList");
  serverListFailures_ = 0;
  askingServerList_ = true;
  loginModule_->requestServersList();
}

void SVTcpRootOperation::stop() {
  rt::mainQueue()->assertCurrent("SVTcpRootOperation::stop");
  askingServerList_ = false;
  rt::cancelPreviousPerformRequests(this, "askServerList");
}

void SVTcpRootOperation::serverListFailed(const std::string& why) {
  if (!askingServerList_) return;
  const bool first = serverListFailures_++ == 0;
  const auto delay = first ? kServerListFirstRetry : kServerListRetry;
  rt::Log::warn("the server list did not come ({}): asking again in {} s", why,
                std::chrono::duration_cast<std::chrono::seconds>(delay).count());
  rt::cancelPreviousPerformRequests(this, "askServerList");
  std::weak_ptr<SVTcpRootOperation> weak = shared_from_this();
  rt::performAfterDelay(weak, "askServerList", delay, [weak] {
    auto root = weak.lock();
    if (!root || !root->askingServerList_ || !root->loginModule_) return;
    root->loginModule_->requestServersList();
  });
}

void SVTcpRootOperation::moduleDidDisconnect(const std::shared_ptr<SVCoreModule>& module, const rt::Status& error) {
  rt::mainQueue()->assertCurrent("SVTcpRootOperation::moduleDidDisconnect");
  if (!module || module != std::static_pointer_cast<SVCoreModule>(loginModule_)) return;
  serverListFailed(error.ok() ? std::string("the connection closed") : error.toString());
}

void SVTcpRootOperation::linkStream() {
  auto stream = SVKPManager::sharedInstance()->coreStream();
  if (!stream) return;
  auto self = shared_from_this();

  auto module = stream->activateModuleByClass<SVNotificationModule>();
  if (module != notificationModule_) {
    if (notificationModule_) notificationModule_->removeDelegate(static_cast<SVNotificationModuleDelegate*>(this));
    notificationModule_ = module;
    if (module) module->addDelegate(std::static_pointer_cast<SVNotificationModuleDelegate>(self), rt::mainQueue());
  }

  std::lock_guard lock(mutex_);
  if (observedStream_.lock() == stream) return;
  if (auto old = observedStream_.lock()) {
    old->removeStateObserver(streamObserverId_);
    if (streamSignIns_) old->removeDelegate(streamSignIns_.get());
  }
  observedStream_ = stream;
  std::weak_ptr<SVTcpRootOperation> weak = self;
  if (!streamSignIns_) streamSignIns_ = std::make_shared<StreamSignIns>(weak);
  stream->addDelegate(std::weak_ptr<SocketDelegate>(streamSignIns_), rt::mainQueue());
  streamObserverId_ = stream->addStateObserver([weak](int32_t state) {
    auto root = weak.lock();
    // A working link does not hide that received messages cannot be kept.
    if (root && state == 2 && root->storeRefusing()) {
      LinkStatus::post(kStoreTroubleTitle, LinkStatus::kStatusConnecting);
      return;
    }
    const rt::Json status = linkStatusForState(state);
    if (!status.is_null()) LinkStatus::post(status["title"].get<std::string>(), status["status"].get<std::string>());
  });
}

void SVTcpRootOperation::linkMessageCenter() {
  auto center = SVChatMessageCenter::sharedInstance();
  std::lock_guard lock(mutex_);
  if (linkedCenter_.lock() == center) return;
  linkedCenter_ = center;
  // An offline page is acknowledged only once the chat store holds it.
  std::weak_ptr<SVTcpRootOperation> weak = shared_from_this();
  center->setOfflinePageKeeper([weak](const Models& messages, uint32_t count, bool group,
                                      SVChatMessageCenter::PageKept kept) {
    auto store = chatStore();
    if (!store) {
      kept(true);  // nothing here keeps chat messages
      return;
    }
    store->storeOfflinePage(messages, count, group,
                            [weak, kept = std::move(kept), held = !messages.empty()](bool stored) {
                              if (auto root = weak.lock(); root && held) root->storeAnswered(stored, true);
                              kept(stored);
                            });
  });
  center->addDelegate(std::static_pointer_cast<SVChatMessageCenterDelegate>(shared_from_this()), rt::mainQueue());
}

void SVTcpRootOperation::registerOnce() {
  {
    std::lock_guard lock(mutex_);
    if (registered_) return;
    registered_ = true;
  }
  std::weak_ptr<SVTcpRootOperation> weak = shared_from_this();
  auto& center = rt::NotificationCenter::defaultCenter();
  auto onUpdate = [weak](const rt::Notification&) {
    if (auto self = weak.lock()) self->updateUI();
  };
  center.addObserver(this, kLastChatMessageChangeNotification, nullptr, onUpdate);
  center.addObserver(this, kLastReadChangeNotification, nullptr, onUpdate);
  center.addObserver(this, kDidEnterBackgroundNotification, nullptr, [weak](const rt::Notification&) {
    if (auto self = weak.lock()) self->chageIconBadgeNumber();
  });
  center.addObserver(this, kChainNotification, nullptr, [weak](const rt::Notification& notification) {
    if (auto self = weak.lock()) self->theChainNotificationContent(notification);
  });
}

rt::Json SVTcpRootOperation::linkStatusForState(int32_t state) {
  switch (state) {
    case 0:
      return {{"title", "无网络"}, {"status", "0"}};
    case 1:
      return {{"title", "正在链接"}, {"status", "1"}};
    case 2:
      return {{"title", "链接成功"}, {"status", "2"}};
    default:
      return nullptr;
  }
}

void SVTcpRootOperation::serverListResponseResult(int32_t result, const std::string& messageServer,
                                                  const std::string& messageStorage,
                                                  const std::string& /*messageHttpStorage*/) {
  rt::mainQueue()->assertCurrent("SVTcpRootOperation::serverListResponseResult");
  if (result != 0 || messageServer.empty() || messageStorage.empty()) {
    serverListFailed(result != 0 ? "result " + std::to_string(result) : std::string("an address is missing"));
    return;
  }
  askingServerList_ = false;
  rt::cancelPreviousPerformRequests(this, "askServerList");
  auto center = SVChatMessageCenter::sharedInstance();
  if (auto address = splitHostPort(messageStorage)) {
    center->setHostName(address->first);
    center->setHostPort(address->second);
  }
  center->requestQueryMessage();
  auto manager = SVKPManager::sharedInstance();
  // A stream already signed in has no session check to come that this fetch covers.
  firstSignInAfterList_ = manager->coreStream()->state() != SVSocket::kStateReady;
  manager->connect();
}

void SVTcpRootOperation::streamSignedIn() {
  rt::mainQueue()->assertCurrent("SVTcpRootOperation::streamSignedIn");
  if (std::exchange(firstSignInAfterList_, false)) return;
  // Back after a cut or a failed attempt: what was sent meanwhile waits on
  // the message store.
  rt::Log::info("the IM stream is back: fetching the messages that waited");
  SVChatMessageCenter::sharedInstance()->requestQueryMessage();
}

void SVTcpRootOperation::acknowledge(const std::vector<std::string>& messageIDs, int32_t command) {
  SVChatMessageCenter::sharedInstance()->requestChangeMessageStatus(messageIDs, kReceivedStatus, 0, command);
}

void SVTcpRootOperation::receiveChatMessage(const std::shared_ptr<SVChatMessaegModel>& model,
                                            uint32_t /*mainCommand*/) {
  if (!model || model->messageID().empty()) return;  // never stored, and nothing to acknowledge
  const bool acknowledged = model->contextType != kSystemLineContentType;
  const std::vector<std::string> ids{model->serverMessageID()};
  const int32_t command = model->groupID != 0 ? kGroupStatusCommand : kPersonalStatusCommand;
  auto store = chatStore();
  if (!store) {
    if (acknowledged) acknowledge(ids, command);
    return;
  }
  // Acknowledged once it is on disk; a message the store could not keep is
  // not acknowledged, so the server offers it again.
  std::weak_ptr<SVTcpRootOperation> weak = shared_from_this();
  store->storeReceived(model, [weak, acknowledged, ids, command](bool kept) {
    if (auto root = weak.lock()) root->storeAnswered(kept, false);
    if (kept && acknowledged) acknowledge(ids, command);  // the module takes it on its own queue
  });
}

void SVTcpRootOperation::storeAnswered(bool kept, bool page) {
  // Quiet while all is well: only a change of state goes to the main queue.
  if (kept && !storeRefusing_.load()) return;
  std::weak_ptr<SVTcpRootOperation> weak = shared_from_this();
  rt::mainQueue()->async([weak, kept, page] {
    auto root = weak.lock();
    if (!root) return;
    if (kept) {
      root->storeWrote(page);
    } else {
      root->storeRefused();
    }
  });
}

void SVTcpRootOperation::storeRefused() {
  rt::mainQueue()->assertCurrent("SVTcpRootOperation::storeRefused");
  if (!storeRefusing_.exchange(true)) {
    rt::Log::error("the chat store cannot write received messages (is the disk full?): they stay unacknowledged "
                   "on the server and are fetched again once a write succeeds");
    LinkStatus::post(kStoreTroubleTitle, LinkStatus::kStatusConnecting);
  }
  if (retryArmed_) return;
  retryArmed_ = true;
  std::weak_ptr<SVTcpRootOperation> weak = shared_from_this();
  rt::performAfterDelay(weak, "retryRefusedMessages", kStoreRetryDelay, [weak] {
    if (auto root = weak.lock()) root->retryRefusedMessages();
  });
}

void SVTcpRootOperation::retryRefusedMessages() {
  rt::mainQueue()->assertCurrent("SVTcpRootOperation::retryRefusedMessages");
  retryArmed_ = false;
  if (storeRefusing_.load()) SVChatMessageCenter::sharedInstance()->requestQueryMessage();
}

void SVTcpRootOperation::storeWrote(bool page) {
  rt::mainQueue()->assertCurrent("SVTcpRootOperation::storeWrote");
  if (!storeRefusing_.exchange(false)) return;
  rt::Log::warn("the chat store writes again: fetching the messages it refused");
  rt::cancelPreviousPerformRequests(this, "retryRefusedMessages");
  retryArmed_ = false;
  if (auto stream = SVKPManager::sharedInstance()->coreStream()) {
    const rt::Json status = linkStatusForState(stream->state());
    if (!status.is_null()) LinkStatus::post(status["title"].get<std::string>(), status["status"].get<std::string>());
  }
  if (!page) SVChatMessageCenter::sharedInstance()->requestQueryMessage();
}

void SVTcpRootOperation::receiveChatNotificationMessage(const std::string& text, uint32_t mainCommand,
                                                        const std::optional<std::string>& msgID) {
  if (mainCommand == kFriendZoneCommand) {
    if (auto zone = friendZone()) zone->receivedNotify(text);
  }
  // A relation notice comes without its id here: receiveNoticeTakenIn
  // acknowledges it. A list naming no id would acknowledge nothing.
  if (!msgID || msgID->empty()) return;
  acknowledge({*msgID}, kPersonalStatusCommand);
}

void SVTcpRootOperation::receiveNoticeTakenIn(int32_t /*messageType*/, const std::string& messageID,
                                              int32_t /*groupID*/) {
  if (messageID.empty()) return;
  // By its own id, under the personal command as every notice is.
  acknowledge({messageID}, kPersonalStatusCommand);
}

void SVTcpRootOperation::requestNotification(const std::string& text, const std::string& /*messageID*/,
                                             int32_t mainCommand) {
  if (mainCommand != kFriendZoneCommand) return;
  if (auto zone = friendZone()) zone->receivedNotify(text);
}

void SVTcpRootOperation::httpMessage(const Model& model) {
  if (!model) return;
  if (auto store = chatStore()) store->storeReceived(model, nullptr);
}

void SVTcpRootOperation::sendChatMessageSuccessed(const Model& model) {
  post("moveBroadNotifier", nullptr, rt::Json{{"hasSuccess", "1"}});
  updateSentMessage(model, true);
}

void SVTcpRootOperation::sendChatMessageTimeOut(const Model& model) {
  post("moveBroadNotifier", nullptr, rt::Json{{"hasSuccess", "0"}});
  updateSentMessage(model, false);
}

void SVTcpRootOperation::sendChatMessageFailed(const Model& model, int32_t /*errorCode*/) {
  updateSentMessage(model, false);
}

void SVTcpRootOperation::updateSentMessage(const Model& model, bool success) {
  if (!model || model->contextType == kBroadcastContentType) return;
  rt::globalQueue()->async([model, success] {
    std::shared_ptr<rt::Object> saved;
    if (auto store = chatStore()) {
      // Only the id, the status and the time: the row keeps its content (a
      // failed media message keeps its file).
      RootChatStore::SendResult result;
      result.counterpart = model->groupID != 0 ? model->groupID : model->toUserID();
      result.kind = model->groupType;
      result.autoID = static_cast<int32_t>(model->uniqueID);
      result.messageID = model->messageID();
      result.status = success ? 1 : 2;
      if (success) result.createTime = model->wholeCreateTime();
      saved = store->recordSendResult(result);
    }
    rt::postNotificationOnMainQueue(success ? "changeSendSuccessedStatus" : "changeSendfailStatus", saved);
  });
}

int SVTcpRootOperation::unreadTotal() {
  auto store = chatStore();
  return store ? store->unreadTotal() : 0;
}

void SVTcpRootOperation::setUnReadCount() {
  rt::globalQueue()->async([] {
    const int total = unreadTotal();
    rt::mainQueue()->async([total] { post(kUnreadNotification, nullptr, total); });
  });
}

void SVTcpRootOperation::updateUI() { setUnReadCount(); }

void SVTcpRootOperation::chageIconBadgeNumber() {
  const int total = unreadTotal();
  SVKPManager::sharedInstance()->requestKPMangagerApnsMsgNoReader(total);
  iconBadgeNumber_ = total;
}

void SVTcpRootOperation::theChainNotificationContent(const rt::Notification& notification) {
  auto notice = std::dynamic_pointer_cast<ModelObject>(notification.object);
  if (!notice) return;
  const rt::Json dict = notice->toDictionary();
  const std::string currentUser = CurrentUser::currentUserId().value_or("");
  const auto line = RootSystemLine::lineForNotice(dict, currentUser);
  if (!line) return;
  for (const auto& posting : line->postings) post(posting.name, nullptr, posting.userInfo);
  receiveChatMessage(line->model, 1);
}

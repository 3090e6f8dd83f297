/*
 * Carries out the me tab's changes by moving each between the main queue, where requests and
 * replies run, and a serial queue, where fetched rows are stored and history is dropped. A profile
 * change is a chain on one held Call: the set-info reply starts the base-info fetch, whose reply
 * queues the store write that finally reports. An avatar change instead waits for the uploader's
 * notification. Completions are wrapped by onCaller on entry, so the later steps can report from
 * whichever queue they are on.
 */
#include "me/manager/MeManager.h"

#include <mutex>
#include <utility>

#include "foundation/model/account/SVModelUser.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/session/UserSession.h"
#include "foundation/store/ChatStoreInterface.h"
#include "foundation/store/SVSqliteMgr.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/Queue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/HeldCall.h"
#include "request/core/SVHTTPRequestCon.h"
#include "request/core/SVRequestConnection.h"
#include "request/core/SVRequestControllerDelegate.h"
#include "request/session/SVUserController.h"
#include "request/user/SVUserUploadAvatar.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/Image.h"

namespace me {

namespace {

struct ShellSettings {
  std::mutex mutex;  // guards the fields below
  MeShellHooks hooks;
  // True while a reset is registered, so that installing hooks repeatedly registers just one.
  bool resetArmed = false;
};

// Leaked on purpose: the hooks outlive every session and reset.
ShellSettings& shellSettings() { return rt::untilExit<ShellSettings>(); }

MeResult failed(std::string error) {
  MeResult result;
  result.error = std::move(error);
  return result;
}

// An absent field becomes an empty string.
std::string textOf(const SVField& field) { return field ? rt::stringValue(*field) : std::string(); }

// The fetched profile becomes the row (the device's own fields kept) and
// the saved account record takes its name and id.
MeResult storeFetched(const std::shared_ptr<SVModelUserInfo>& fetched) {
  auto users = SVUserController::SObject();
  // The row is stored first; when that is refused, the account record keeps its old name and id.
  if (!fetched || !users->storeFetchedUserInfo(fetched)) return failed(MeManager::kChangeFailed);
  auto record = users->returnSelectUser();
  record->userName = fetched->realName;
  record->userId = textOf(fetched->userId);
  users->addUserInfo(record);
  MeResult result;
  result.ok = true;
  // Read back rather than returning the fetched object, because the stored row also has the
  // device's own fields.
  result.profile = users->returnUserInfo();
  return result;
}

}  // namespace

// One request chain in flight: its data controller and what its replies do.
// Held by the manager until its last reply; main queue only.
class MeManager::Call : public HeldCall {
 public:
  using OnReply = std::function<void(std::int32_t type, const RequestResult& result)>;
  using OnFailure = std::function<void(std::int32_t type, bool sent)>;

  // One controller serves the whole chain, so a follow-up request reuses it with new handlers.
  std::shared_ptr<SVHTTPRequestCon> controller = SVHTTPRequestCon::create();
  OnReply onReply;
  OnFailure onFailure;

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json&,
                          const RequestResult& result) override {
    // A copy runs: the handler may set the next request's handlers.
    if (auto handle = onReply) handle(request ? request->type() : 0, result);
  }
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json&,
                          const std::optional<rt::Status>&) override {
    // A null request is passed on as sent = false, which changeProfile uses to choose its text.
    if (auto handle = onFailure) handle(request ? request->type() : 0, request != nullptr);
  }

 private:
  void cancel() override { silence(controller.get()); }
};

MeManager::MeManager(UserSession& session)
    : userId_(session.userId()), queue_(rt::SerialQueue::create(kQueueName)) {}

// The order matters. The observer goes first because its block uses this; the calls are cancelled
// before the wait so that their replies queue no further store work; the reports are dropped last
// because jobs finishing during the wait may still add some.
MeManager::~MeManager() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  calls_.cancelAll();
  waitForQueuedWork();
  calls_.dropReports();
}

std::shared_ptr<MeManager> MeManager::current() {
  auto session = UserSession::current();
  if (!session) return nullptr;
  MeManager& manager = session->component<MeManager>();
  // Points at the manager but shares the session's reference count, so the session, and the
  // manager with it, lives as long as the caller holds this.
  return std::shared_ptr<MeManager>(session, &manager);
}

void MeManager::installShellHooks(MeShellHooks hooks) {
  auto& s = shellSettings();
  std::lock_guard lock(s.mutex);
  s.hooks = std::move(hooks);
  if (s.resetArmed) return;
  // A singleton reset (a new test) drops the shell's hooks.
  s.resetArmed = true;
  // Clearing resetArmed lets the next install register again after the reset has run.
  rt::Singletons::registerReset([] {
    auto& r = shellSettings();
    std::lock_guard relock(r.mutex);
    r.hooks = {};
    r.resetArmed = false;
  });
}

// The queue is serial, so the empty block runs only after the jobs queued before it.
void MeManager::waitForQueuedWork() { queue_->sync([] {}); }

MeManager::Completion MeManager::onCaller(Completion done) const { return calls_.onCaller(std::move(done), queue_); }

std::shared_ptr<MeManager::Call> MeManager::newCall() {
  auto call = calls_.hold(std::make_shared<Call>());
  call->controller->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(call));
  return call;
}

std::shared_ptr<SVModelUserInfo> MeManager::profile() const { return SVUserController::SObject()->returnUserInfo(); }

// ---- profile

void MeManager::fetchProfile(const std::shared_ptr<Call>& call, Completion report) {
  // The handlers are stored in the call itself; a strong pointer in them would form a cycle and
  // keep the call alive.
  std::weak_ptr<Call> weak = call;
  call->onReply = [this, weak, report](std::int32_t, const RequestResult& result) {
    auto fetched = result.objectAs<SVModelUserInfo>();
    // The job captures no this, and the call may end before it runs: the report comes from the
    // job, not from the call. A reply that holds no profile reports failure with nothing to show.
    queue_->async([fetched, report] { report(fetched ? storeFetched(fetched) : failed("")); });
    if (auto held = weak.lock()) held->end();
  };
  call->onFailure = [weak, report](std::int32_t, bool) {
    report(failed(""));
    if (auto held = weak.lock()) held->end();
  };
  call->controller->doGetRequest(rt::Json{{"userId", userId_}}, AnswerClass::of<SVModelUserInfo>(), kRequestBaseInfo);
}

void MeManager::refreshProfile(Completion done) { fetchProfile(newCall(), onCaller(std::move(done))); }

void MeManager::changeProfile(rt::Json fields, Completion done) {
  auto report = onCaller(std::move(done));
  auto call = newCall();
  std::weak_ptr<Call> weak = call;
  call->onReply = [this, weak, report](std::int32_t, const RequestResult&) {
    // Replaces both handlers of the call while this one is running; that works because
    // finishRequestDatas runs a copy. The call is not ended here, as fetchProfile's handlers do
    // that.
    if (auto held = weak.lock()) fetchProfile(held, report);
  };
  call->onFailure = [weak, report](std::int32_t, bool sent) {
    // No network is said by the request layer already: nothing more to show.
    report(failed(sent ? kChangeFailed : ""));
    if (auto held = weak.lock()) held->end();
  };
  // Fields that are not a JSON object are sent as an empty object.
  call->controller->doPostRequest(fields.is_object() ? fields : rt::Json::object(), AnswerClass::dictionary(),
                                  kRequestSetInfo);
}

// ---- avatar

std::shared_ptr<ui::Image> MeManager::avatarPicture(const std::shared_ptr<ui::Image>& picture) {
  // Only the width decides: a picture 299 wide is uploaded at its own size, one of 300 is scaled
  // to the small square. A null picture comes back null, which changeAvatar reports as a failure.
  if (!picture || picture->size().width < kAvatarReduceFrom) return picture;
  return picture->scaledToSize({kAvatarSide, kAvatarSide});
}

void MeManager::changeAvatar(std::shared_ptr<ui::Image> picture, Completion done) {
  auto report = onCaller(std::move(done));
  auto avatar = avatarPicture(picture);
  if (!avatar) {
    report(failed(kAvatarFailed));
    return;
  }
  auto png = avatar->pngData();
  if (!png.ok()) {
    report(failed(kAvatarFailed));
    return;
  }
  // The local copy is a best effort: a missing folder, a failed encoding or a failed write does
  // not stop the upload, which uses the PNG data.
  if (auto folder = SVUserController::SObject()->userImagesDic()) {
    auto jpeg = avatar->jpegData(0.9);
    if (jpeg.ok()) (void)rt::Files::writeAtomically(*folder + "/" + userId_ + "Avatar.jpg", jpeg.value());
  }
  auto& center = rt::NotificationCenter::defaultCenter();
  // Removes the observer of a change still waiting, so one notification is not handled twice;
  // overwriting avatarReport_ then discards that change's report. The new observer is in place
  // before the upload starts, so its ending cannot be missed.
  center.removeObserver(this, SVUserUploadAvatar::kNotification);
  avatarReport_ = report;
  center.addObserver(this, SVUserUploadAvatar::kNotification, nullptr, [this](const rt::Notification& note) {
    rt::NotificationCenter::defaultCenter().removeObserver(this, SVUserUploadAvatar::kNotification);
    // The member is emptied before the report runs, so a completion that starts another avatar
    // change does not have its new report cleared.
    auto ending = std::exchange(avatarReport_, nullptr);
    if (!ending) return;
    // A notification without an object counts as a failure.
    const bool ok = note.object && note.object->description() == SVUserUploadAvatar::kSuccess;
    if (!ok) {
      ending(failed(kAvatarFailed));
      return;
    }
    MeResult result;
    result.ok = true;
    result.profile = SVUserController::SObject()->returnUserInfo();
    ending(result);
  });
  SVUserUploadAvatar::SObject()->UploadRequestAvatar(std::move(png.value()));
}

// ---- reminder switches

bool MeManager::vibrationOn() const { return SVUserController::SObject()->shackON(); }
void MeManager::setVibrationOn(bool on) { SVUserController::SObject()->setShackON(on); }
bool MeManager::soundOn() const { return SVUserController::SObject()->videoON(); }
void MeManager::setSoundOn(bool on) { SVUserController::SObject()->setVideoON(on); }

// ---- chat history

void MeManager::clearAllChatHistory(Completion done) {
  auto report = onCaller(std::move(done));
  queue_->async([report] {
    // Looked up when the job runs, not when the call is made, so a store that is unavailable by
    // then is reported instead of used.
    auto store = SVSqliteMgr::sharedInstance()->chatStore();
    if (!store) {
      report(failed(kNoChatStore));
      return;
    }
    if (!store->dropAllMessageHistory()) {
      report(failed(kClearFailed));
      return;
    }
    // Posted only after the drop has succeeded, so a failed clear does not make listeners reload.
    rt::postNotificationOnMainQueue(kConversationsChanged);
    MeResult result;
    result.ok = true;
    report(result);
  });
}

// ---- logout

bool MeManager::logout() {
  // The hook is copied under the lock and called after its release, so a handler that installs
  // hooks again does not deadlock on the mutex.
  std::function<void(const std::string&)> raise;
  {
    auto& s = shellSettings();
    std::lock_guard lock(s.mutex);
    raise = s.hooks.raiseAppEvent;
  }
  if (!raise) return false;
  raise(kLogoutEvent);
  return true;
}

}  // namespace me

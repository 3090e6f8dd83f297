/*
 * Sends the homework lists' page requests and fetches audio files. fetchPage builds the parameters
 * and hands them to a PageListener, which owns the data controller, waits for its answer and turns
 * it into a HomeworkPageOutcome. The listener lives in the pending set until it reports, and
 * completions run only while the manager exists. Page and audio calls must be made on the main
 * queue, whereas the audio host settings sit behind a mutex.
 */
#include "english/homework/HomeworkManager.h"

#include "foundation/session/UserSession.h"
#include <mutex>

#include "english/request/SVKESDataController.h"
#include "english/session/EnglishHosts.h"
#include "platform/net/http/HttpRequest.h"
#include "english/session/SVKECSXYY.h"
#include "foundation/model/SVModels.h"
#include "platform/runtime/dispatch/RunLoop.h"

namespace english {

namespace {

// Kept in the manager's pending set until its one answer came.
class PageListener : public SVRequestControllerDelegate, public std::enable_shared_from_this<PageListener> {
 public:
  using Pending = std::unordered_set<std::shared_ptr<SVRequestControllerDelegate>>;

  PageListener(std::weak_ptr<bool> alive, std::weak_ptr<Pending> pending,
               std::function<void(const HomeworkPageOutcome&)> completion)
      : alive_(std::move(alive)), pending_(std::move(pending)), completion_(std::move(completion)) {}

  void start(int type, const rt::Json& params, const rt::Json& tag) {
    auto self = shared_from_this();
    // The controller gets just a weak pointer to its delegate, so without this entry the listener
    // would die when fetchPage returns.
    if (auto pending = pending_.lock()) pending->insert(self);
    // Set before the request goes out, because report drops an outcome while this is false.
    waiting_ = true;
    controller_ = SVKESDataController::create();
    controller_->setDelegate(std::weak_ptr<SVRequestControllerDelegate>(self));
    // A false result is reported as a failure with code 0, unless a callback already answered
    // during the call.
    if (!controller_->httpRequestForType(type, params, tag) && waiting_) {
      HomeworkPageOutcome outcome;
      report(outcome);
    }
  }

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json&,
                          const RequestResult& result) override {
    HomeworkPageOutcome outcome;
    // A list without rows still counts as Rows; NoList is kept for a reply whose object is no
    // SVModels.
    if (auto list = result.objectAs<SVModels>()) {
      outcome.kind = HomeworkPageOutcome::Kind::Rows;
      outcome.rows = list->toArray();
    } else {
      outcome.kind = HomeworkPageOutcome::Kind::NoList;
    }
    report(outcome);
  }
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json&,
                          const std::optional<rt::Status>& error) override {
    HomeworkPageOutcome outcome;
    outcome.errorCode = error ? error->code() : 0;
    report(outcome);
  }

 private:
  void report(const HomeworkPageOutcome& outcome) {
    if (!waiting_) return;
    waiting_ = false;
    // Erasing the entry may drop the last owner, so this pointer keeps the listener alive until
    // the completion has returned.
    auto keep = shared_from_this();
    if (auto pending = pending_.lock()) pending->erase(keep);
    if (alive_.lock() && completion_) completion_(outcome);
  }

  // Expires with the manager: the callbacks test whether the flag still exists, not its value, so
  // nothing else may hold a lasting shared pointer to it.
  std::weak_ptr<bool> alive_;
  std::weak_ptr<Pending> pending_;
  std::function<void(const HomeworkPageOutcome&)> completion_;
  std::shared_ptr<SVKESDataController> controller_;
  bool waiting_ = false;
};

struct AudioHosts {
  std::mutex mutex;
  std::string file;
  std::string audio;
};

AudioHosts& audioHosts() {
  static AudioHosts hosts;
  return hosts;
}

}  // namespace

void HomeworkManager::configureAudioHosts(std::string fileBaseURL, std::string audioBaseURL) {
  AudioHosts& hosts = audioHosts();
  std::lock_guard lock(hosts.mutex);
  hosts.file = std::move(fileBaseURL);
  hosts.audio = std::move(audioBaseURL);
}

std::string HomeworkManager::validateVideoFile(const std::string& text) {
  if (text.rfind("http", 0) == 0) return text;
  std::string file;
  std::string audio;
  {
    AudioHosts& hosts = audioHosts();
    std::lock_guard lock(hosts.mutex);
    file = hosts.file;
    audio = hosts.audio;
  }
  const std::string api = EnglishHosts::current().apiBaseURL;
  // With neither host set and an API base A, "/UploadFile/a.mp3" gives A/kelpa/UploadFile/a.mp3
  // and "a" gives A/redoziruziz/a.mp3; a path is joined as it is and brings its own slash.
  if (file.empty()) file = api + "/kelpa";
  if (audio.empty()) audio = api;
  if (text.find("UploadFile") != std::string::npos || text.find("uploadfile") != std::string::npos)
    return file + text;
  return audio + "/redoziruziz/" + text + ".mp3";
}

void HomeworkManager::fetchAudio(const std::string& url,
                                 std::function<void(const std::optional<std::string>&)> completion) {
  rt::mainQueue()->assertCurrent("HomeworkManager::fetchAudio");
  std::weak_ptr<bool> alive = alive_;
  auto request = net::HttpRequest::requestWithURL(url);
  request->setCompletionBlock([alive, completion](net::HttpRequest& r) {
    if (!alive.lock() || !completion) return;
    // An error page is no audio.
    if (r.responseStatusCode() != 200 || r.responseData().empty()) return completion(std::nullopt);
    completion(std::string(r.responseData()));
  });
  request->setFailedBlock([alive, completion](net::HttpRequest&) {
    if (alive.lock() && completion) completion(std::nullopt);
  });
  request->startAsynchronous();
}

HomeworkManager::HomeworkManager(UserSession&) {}
HomeworkManager::~HomeworkManager() {
  *alive_ = false;
  // Drops the listeners still waiting, so a late answer finds its delegate gone.
  pending_->clear();
}

std::shared_ptr<HomeworkManager> HomeworkManager::current() {
  auto session = UserSession::current();
  if (!session) return nullptr;
  HomeworkManager& manager = session->component<HomeworkManager>();
  // The pointer shares ownership with the session, so holding the manager keeps its session alive
  // too.
  return std::shared_ptr<HomeworkManager>(session, &manager);
}

// The in-time tab has the lower number for reading (10 against 11) but the higher for mock exams
// (15 against 14), so one offset cannot serve both kinds.
int HomeworkManager::requestType(HomeworkPagedList::Kind kind, HomeworkTab tab) {
  if (kind == HomeworkPagedList::Kind::Reading) return tab == HomeworkTab::InTime ? 10 : 11;
  return tab == HomeworkTab::InTime ? 15 : 14;
}

const char* HomeworkManager::tabTag(HomeworkTab tab) { return tab == HomeworkTab::InTime ? "intime" : "overtime"; }

void HomeworkManager::fetchPage(HomeworkPagedList::Kind kind, const HomeworkPageRequest& request,
                                std::function<void(const HomeworkPageOutcome&)> completion) {
  rt::mainQueue()->assertCurrent("HomeworkManager::fetchPage");
  const int userId = SVKECSXYY::shareSingleton()->userId;
  rt::Json params = {{"pageIndex", request.pageIndex}, {"pageSize", request.pageSize}};
  params[kind == HomeworkPagedList::Kind::Reading ? "uId" : "userId"] = userId;
  auto listener = std::make_shared<PageListener>(alive_, pending_, std::move(completion));
  listener->start(requestType(kind, request.tab), params, tabTag(request.tab));
}

}  // namespace english

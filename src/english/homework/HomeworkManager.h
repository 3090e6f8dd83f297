#pragma once

// english::HomeworkManager: the pupil's homework lists' requests, a
// UserSession component. It asks the module's data controller for one page
// of a tab (read-aloud types 10 and 11, mock-exam types 15 and 14) for the
// module session's user and reports once, on the main queue, what came: the
// rows, a reply without a list, or a failure with its code. A report made
// after the manager ended is dropped.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "english/homework/HomeworkPagedList.h"

class SVRequestControllerDelegate;
class UserSession;

namespace english {

struct HomeworkPageOutcome {
  enum class Kind { Rows, NoList, Failed };
  Kind kind = Kind::Failed;
  rt::Json rows = rt::Json::array();  // the page's rows, as `toArray` gives them
  long errorCode = 0;                 // of a failure: 1 no connection, 2 time-out
};

class HomeworkManager {
 public:
  explicit HomeworkManager(UserSession& session);
  ~HomeworkManager();
  HomeworkManager(const HomeworkManager&) = delete;
  HomeworkManager& operator=(const HomeworkManager&) = delete;

  static std::shared_ptr<HomeworkManager> current();

  // The request type of a list's tab.
  static int requestType(HomeworkPagedList::Kind kind, HomeworkTab tab);
  // The user info that names the tab ("intime" or "overtime").
  static const char* tabTag(HomeworkTab tab);

  // Where a message's or comment's audio is: an "http" address as it is, a
  // path holding "UploadFile" (any case of "uploadfile") on the file host, a
  // bare name as "<audio host>/redoziruziz/<name>.mp3".
  static std::string validateVideoFile(const std::string& text);
  // The two hosts' base addresses (no slash at the end); until set, the
  // module's API host, the file host under "/kelpa".
  static void configureAudioHosts(std::string fileBaseURL, std::string audioBaseURL);

  // Fetches an audio file; reports its bytes only for a 200 reply with a body.
  void fetchAudio(const std::string& url, std::function<void(const std::optional<std::string>&)> completion);

  void fetchPage(HomeworkPagedList::Kind kind, const HomeworkPageRequest& request,
                 std::function<void(const HomeworkPageOutcome&)> completion);

 private:
  using Pending = std::unordered_set<std::shared_ptr<SVRequestControllerDelegate>>;

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // The page requests out, each kept until its answer or the manager's end.
  std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
};

}  // namespace english

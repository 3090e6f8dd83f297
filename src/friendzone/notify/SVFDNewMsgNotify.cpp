#include "friendzone/notify/SVFDNewMsgNotify.h"

#include "foundation/session/CurrentUser.h"
#include "foundation/support/SharedInstance.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

constexpr int kPraise = 3;

std::string stripWhiteSpace(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    if (c == '\n' || c == '\t' || c == ' ') continue;
    out.push_back(c);
  }
  return out;
}

std::string field(const rt::Json& notice, const char* key) { return rt::stringValue(rt::valueForKey(notice, key)); }

// The same notice again, or the same user praising the same post again.
bool repeats(const rt::Json& pending, const rt::Json& fresh) {
  const bool samePost = field(pending, "parentID") == field(fresh, "parentID");
  const bool bothPraise = rt::intValue(rt::valueForKey(pending, "type")) == kPraise &&
                          rt::intValue(rt::valueForKey(fresh, "type")) == kPraise;
  if (samePost && bothPraise && field(pending, "userID") == field(fresh, "userID")) return true;
  return samePost && field(pending, "messageID") == field(fresh, "messageID");
}

}  // namespace

std::shared_ptr<SVFDNewMsgNotify> SVFDNewMsgNotify::getInstance() { return SharedInstance<SVFDNewMsgNotify>::get(); }

std::string SVFDNewMsgNotify::currentKey() {
  return "SVFDNewMsgNotify_" + CurrentUser::currentUserId().value_or("");
}

void SVFDNewMsgNotify::receivedNotify(const std::string& text) {
  const std::string stripped = stripWhiteSpace(text);
  if (stripped.empty()) return;
  auto parsed = rt::parseJson(stripped);
  if (!parsed || !parsed->is_array() || parsed->empty()) return;
  rt::Json notices = rt::Json::array();
  for (const auto& element : *parsed) {
    if (element.is_object()) notices.push_back(element);
  }
  if (!notices.empty()) {
    const std::string avatar = field(notices.front(), "avatar");
    if (!avatar.empty()) {
      std::lock_guard lock(mutex_);
      avatarNew_ = avatar;
    }
  }
  appendModel(notices);
}

void SVFDNewMsgNotify::appendModel(const rt::Json& notices) {
  int count = 0;
  {
    std::lock_guard lock(mutex_);
    rt::Json& pending = pending_[currentKey()];
    if (!pending.is_array()) pending = rt::Json::array();
    if (!pending.empty() && !notices.empty()) {
      for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (repeats(*it, notices.front())) {
          pending.erase(it);
          break;
        }
      }
    }
    for (const auto& notice : notices) pending.push_back(notice);
    unReadCount_ = static_cast<int>(pending.size());
    if (!avatarNew_ && !pending.empty()) avatarNew_ = field(pending.front(), "avatar");
    count = unReadCount_;
  }
  postNotification(count);
}

void SVFDNewMsgNotify::postNotification(int count) {
  rt::NotificationCenter::defaultCenter().postNotificationName(kNewCommentNotification, nullptr, count);
  MsgNotifyBlock block;
  rt::Json values = rt::Json::array();
  {
    std::lock_guard lock(mutex_);
    block = fzMsgNotify_;
    values.push_back(unReadCount_);
    if (avatarNew_) values.push_back(*avatarNew_);
  }
  if (block) rt::mainQueue()->async([block, values] { block(values); });
}

rt::Json SVFDNewMsgNotify::loadModel() const {
  std::lock_guard lock(mutex_);
  auto it = pending_.find(currentKey());
  return it == pending_.end() ? rt::Json::array() : it->second;
}

void SVFDNewMsgNotify::removeModel() {
  std::lock_guard lock(mutex_);
  pending_.erase(currentKey());
}

int SVFDNewMsgNotify::unReadCount() const {
  std::lock_guard lock(mutex_);
  return unReadCount_;
}

void SVFDNewMsgNotify::setUnReadCount(int count) {
  std::lock_guard lock(mutex_);
  unReadCount_ = count;
}

std::optional<std::string> SVFDNewMsgNotify::avatarNew() const {
  std::lock_guard lock(mutex_);
  return avatarNew_;
}

void SVFDNewMsgNotify::setFzMsgNotify(MsgNotifyBlock block) {
  std::lock_guard lock(mutex_);
  fzMsgNotify_ = std::move(block);
}

/*
 * Sends one message for each entry of everyKind() and waits for its outcome before starting the
 * next. sendEveryKind sets up one conversation with the peer and one with the group, and the
 * helpers above it prepare what a kind needs: a picture, a recording, a place, a drawing or a
 * card. A helper that cannot deliver returns nothing, which ends the run with a spoken reason.
 * Outcomes come back through EveryKindListener on the main queue, so the waiting is done by
 * running the main loop, never by blocking it.
 */
#include "tools/run/EveryKindSender.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>

#include "chat/media/SVChatHelper.h"
#include "chat/pipeline/SVChatDataOperation.h"
#include "common/voice/QVAudioRecord.h"
#include "foundation/model/ModelObject.h"
#include "foundation/session/UserSession.h"
#include "foundation/store/SVSqliteMgr.h"
#include "im/center/SVChatMessageCenter.h"
#include "im/center/SVChatMessageCenterDelegate.h"
#include "location/manager/LocationMessageSender.h"
#include "platform/location/TownMap.h"
#include "platform/map/MapView.h"
#include "platform/media/AudioInput.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "tools/run/DemoFavourites.h"
#include "tools/run/Say.h"

namespace run {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An upload and its send under the sanitizers on a loaded machine.
constexpr auto kSendBound = 30s;
// Leaves a margin over whole seconds: a recorder reporting 2.2 s yields 2 after the cut in
// recordVoice.
constexpr auto kVoiceLength = 2200ms;
constexpr std::int32_t kChatMessageType = 1001;
constexpr int kPersonConversation = 0;
constexpr int kGroupConversation = 1;

// A relation record as the conversation's data operation reads it: its
// dictionary form only.
class EveryKindRecord : public ModelObject {
 public:
  explicit EveryKindRecord(rt::Json fields) : fields_(std::move(fields)) {}
  rt::Json toDictionary() const override { return fields_; }

 private:
  rt::Json fields_;
};

// Hears the outcome of every message the IM core sends.
class EveryKindListener : public SVChatMessageCenterDelegate {
 public:
  void sendChatMessageSuccessed(const Model&) override { ++sent; }
  void sendChatMessageFailed(const Model&, int32_t errorCode) override { error = errorCode, failed = true; }
  void sendChatMessageTimeOut(const Model&) override { timedOut = true; }

  // The count keeps growing over the whole run and the flags are never cleared; that suffices
  // because the first failure ends sendEveryKind.
  int sent = 0;
  bool failed = false;
  bool timedOut = false;
  int32_t error = 0;
};

std::string textOf(const rt::Json& record, const char* key) { return rt::stringValue(rt::valueForKey(record, key)); }

// The person's stored relation record, or a plain one naming the id.
std::shared_ptr<ModelObject> personRecord(std::uint32_t userId) {
  if (auto stored = SVSqliteMgr::sharedInstance()->queryUserInfoByUserID(std::to_string(userId))) return stored;
  // The id is written as a string, the same form in which cardPerson compares ids.
  return std::make_shared<EveryKindRecord>(rt::Json{{"userId", std::to_string(userId)}});
}

std::shared_ptr<ModelObject> groupRecord(std::int32_t groupId) {
  if (auto stored = SVSqliteMgr::sharedInstance()->getGroupByGroupId(groupId)) return stored;
  return std::make_shared<EveryKindRecord>(rt::Json{{"groupId", std::to_string(groupId)}});
}

// The name card's person: the one asked for, or someone the sender knows
// who is neither the sender nor the peer, as the contact picker offers them.
std::optional<rt::Json> cardPerson(const std::string& me, std::uint32_t peerId, std::uint32_t asked) {
  const auto people = SVSqliteMgr::sharedInstance()->getAllUserInfo();
  if (!people) return std::nullopt;
  for (const auto& person : *people) {
    // A null entry is replaced by an empty record, so the checks below need no null test of their
    // own.
    const rt::Json fields = person ? person->toDictionary() : rt::Json();
    const std::string id = textOf(fields, "userId");
    // These exclusions come before the test for the asked person, so asking for the sender or the
    // peer finds nobody, as does asking for someone without a name.
    if (id.empty() || id == me || id == std::to_string(peerId) || textOf(fields, "userName").empty()) continue;
    if (asked != 0 && id != std::to_string(asked)) continue;
    return rt::Json{{"userName", textOf(fields, "userName")},
                    {"userAvatar", textOf(fields, "avatar")},
                    {"userId", id},
                    {"groupType", "101"}};
  }
  return std::nullopt;
}

// A picture of the phone's album, written as the chat's picture screen
// writes a picked one; its full path.
std::optional<std::string> albumPicture() {
  const fs::path album = rt::Home::shared().root() / "Media" / "DCIM";
  std::vector<fs::path> pictures;
  std::error_code error;
  // With the error code, an album folder that cannot be opened gives an empty loop instead of an
  // exception, and the function returns nothing.
  for (const auto& entry : fs::directory_iterator(album, error)) {
    const auto extension = entry.path().extension().string();
    if (extension == ".png" || extension == ".PNG" || extension == ".jpg" || extension == ".JPG")
      pictures.push_back(entry.path());
  }
  if (pictures.empty()) return std::nullopt;
  // Directory order is unspecified; sorting makes the same album give the same picture on each
  // run.
  std::sort(pictures.begin(), pictures.end());
  auto image = ui::Image::imageWithContentsOfFile(pictures.front().string());
  if (!image.ok()) return std::nullopt;
  // The decoded picture is written to a new file of the chat's own, and that path is sent instead
  // of the album's.
  const std::string path = SVChatHelper::getDocumentImageFilePath();
  if (!SVChatHelper::writeImage(*image, path)) return std::nullopt;
  return path;
}

// A voice message recorded by the voice recorder on the phone's microphone
// (the stand-in's tone: a capture device of the machine is not asked);
// its path under Documents and its whole seconds.
std::optional<std::pair<std::string, int64_t>> recordVoice() {
  // Must be in place before recording starts. It is not put back afterwards, so later recordings
  // in this process use this source too.
  media::AudioInput::setSourceMaker(&media::AudioInput::defaultSource);
  auto recorder = QVAudioRecord::create();
  const std::string path = SVChatHelper::getDocumentRecordFilePath();
  recorder->setFilePath(path);
  recorder->record();
  // The result of record() is not looked at here, so this is where a recorder that did not start
  // is noticed.
  if (!recorder->isRecording()) return std::nullopt;
  // The condition never holds, so this runs for the full length while the main loop goes on
  // serving its work during the recording.
  rt::RunLoop::main().runUntil([] { return false; }, kVoiceLength);
  recorder->stop();
  // The cut drops fractions: 2.2 becomes 2 and 0.9 becomes 0. Less than one second is refused
  // below, and the receiving check would also call such a voice message incomplete.
  const auto seconds = static_cast<int64_t>(recorder->duration());
  std::error_code error;
  if (seconds < 1 || fs::file_size(path, error) == 0) return std::nullopt;
  const std::string documents = rt::Home::shared().documents().string() + "/";
  // Under Documents only the remainder is kept, so "<documents>/a/b" becomes "a/b"; another path
  // stays whole. The slash at the end of the prefix keeps a sibling folder whose name merely
  // begins the same from matching.
  return std::make_pair(path.starts_with(documents) ? path.substr(documents.size()) : path, seconds);
}

// A place of the demo town with the map picture the location picker sends.
std::optional<rt::Json> pickedPlace(int me) {
  const auto places = geo::TownMap::shared().places();
  if (places.empty()) return std::nullopt;
  const auto& place = places.front();
  auto map = mapkit::MapView::create({0, 0, 320, 200});
  // The region has to be set before the snapshot, or the picture would not be centred on the
  // place.
  map->setRegion(mapkit::regionWithDistances(place.position, 2800, 1400));
  return LocationMessageSender::send(map->snapshot(), me, place.position, place.name);
}

// The drawing recording of the demo favourites: its path and seconds.
std::optional<std::pair<std::string, int64_t>> drawingRecording(const std::string& me) {
  // The favourites are filled first because the lookup below depends on their rows.
  if (auto given = DemoFavourites::fillOnce(); !given.ok()) return std::nullopt;
  // The path begins with the user's id: for user 7 it starts with "7.db/". It must equal the
  // stored path, since the row is found by it.
  const std::string path = me + ".db/" + DemoFavourites::kFolder + "/house.svpk";
  const auto rows = SVSqliteMgr::sharedInstance()->getFavoriteByFilePath(path);
  if (!rows || rows->empty()) return std::nullopt;
  // The row's fileSize is what gets sent as the length, in the argument where a voice message has
  // its seconds.
  return std::make_pair(path, static_cast<int64_t>(rows->front()->fileSize));
}

}  // namespace

// The names choose the branch in sendEveryKind, so they must match its strings exactly; an unknown
// name falls into the last branch and sends the group text. The content types must match those
// passed there, because the receiving side searches by them.
const std::vector<SentKind>& everyKind() {
  // A conversation shows its last screenful first: four bubbles each, so
  // that a visit sees every one without scrolling back.
  static const std::vector<SentKind> kinds = {
      {"text", 0, false},    {"picture", 1, false},   {"voice", 2, false}, {"location", 6, false},
      {"drawing", 3, true},  {"name card", 10, true}, {"link", 8, true},   {"group text", 0, true},
  };
  return kinds;
}

int sendEveryKind(const EveryKindTask& task) {
  auto& loop = rt::RunLoop::main();
  const auto userId = UserSession::currentUserId();
  if (!userId) {
    say("failed: nobody is signed in");
    return 1;
  }
  // The id has to be a decimal number within the range of int, since std::stoi throws otherwise.
  const int me = std::stoi(*userId);

  auto listener = std::make_shared<EveryKindListener>();
  auto messages = SVChatMessageCenter::sharedInstance();
  // Registered before the first send, so that no outcome is missed.
  messages->addDelegate(listener, rt::mainQueue());

  // The two conversations as the chat screen opens them.
  auto person = SVChatDataOperation::create();
  person->type = kPersonConversation;
  person->m_type = kChatMessageType;
  person->toUserInfo = personRecord(task.peerId);
  auto group = SVChatDataOperation::create();
  group->type = kGroupConversation;
  group->m_type = kChatMessageType;
  group->toGroupInfo = groupRecord(task.groupId);

  int expected = 0;
  for (const auto& kind : everyKind()) {
    const std::string name = kind.name;
    auto& conversation = kind.inGroup ? group : person;
    // Says the reason and yields the exit code, so a branch can leave in one statement. Kinds
    // later in the list are then not sent.
    auto fail = [&](const std::string& why) {
      say("failed: sending the " + name + ": " + why);
      return 1;
    };
    if (name == "text") {
      // The arguments are the file path, the length in seconds, the content type, the text and the
      // record with extra fields; each kind fills only those it needs.
      conversation->sendMessageWithFilePath({}, 0, 0, kEveryKindText, rt::Json());
    } else if (name == "picture") {
      const auto picture = albumPicture();
      if (!picture) return fail("the phone's album has no picture to send");
      conversation->sendMessageWithFilePath(*picture, 0, 1, {}, rt::Json());
    } else if (name == "voice") {
      const auto voice = recordVoice();
      if (!voice) return fail("the voice recorder wrote nothing");
      conversation->sendMessageWithFilePath(voice->first, voice->second, 2, {}, rt::Json());
    } else if (name == "location") {
      const auto place = pickedPlace(me);
      if (!place) return fail("the demo town has no place");
      // The place record serves twice: its "image" entry names the file to send, and the whole
      // record goes along as the location's details.
      conversation->sendMessageWithFilePath(textOf(*place, "image"), 0, 6, {}, *place);
    } else if (name == "drawing") {
      const auto drawing = drawingRecording(*userId);
      if (!drawing) return fail("no drawing recording among the favourites");
      conversation->sendMessageWithFilePath(drawing->first, drawing->second, 3, {}, rt::Json());
    } else if (name == "name card") {
      const auto card = cardPerson(*userId, task.peerId, task.cardUserId);
      if (!card) {
        // An id of 0 means that no particular person was asked for, hence the two different
        // reasons.
        return fail(task.cardUserId ? "the sender does not know user " + std::to_string(task.cardUserId)
                                    : std::string("the sender knows nobody else to recommend"));
      }
      conversation->sendMessageWithFilePath({}, 0, 10, {}, *card);
    } else if (name == "link") {
      // As a shared web page is sent.
      auto link = std::make_shared<MessageData>();
      // This message is handed over whole instead of being built from arguments, so its type,
      // status, time and sender are filled in here.
      link->msgType = kChatMessageType;
      link->contentType = 8;
      link->msgSendStatus = 3;
      link->creatTime = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
      link->userId = me;
      link->chatLinkInfo.strTitle = "我的周末";
      link->chatLinkInfo.strDescription = "王小明的作文：星期六，爸爸妈妈带我去了科技馆。";
      link->chatLinkInfo.strLinkURL = task.linkURL;
      // The plain text form of the link, here "[链接]我的周末"; the receiving check reads chatLinkInfo
      // instead.
      link->msgContent = "[链接]" + link->chatLinkInfo.strTitle;
      conversation->sendMessageWith(link);
    } else {
      conversation->sendMessageWithFilePath({}, 0, 0, kEveryKindGroupText, rt::Json());
    }
    ++expected;
    // The listener's count is cumulative, so the third kind waits until it reaches 3. A failure or
    // timeout also ends the wait, which spares the rest of the 30 seconds.
    const bool settled = loop.runUntil(
        [&] { return listener->sent >= expected || listener->failed || listener->timedOut; }, kSendBound);
    // The flags are read before settled, because the wait also counts as settled when one of them
    // ended it. Only a wait that ran out with neither set reaches the last check.
    if (listener->failed) return fail("the message store answered error " + std::to_string(listener->error));
    if (listener->timedOut) return fail("the IM core gave up waiting for the acknowledgement");
    if (!settled) return fail("no acknowledgement within " + std::to_string(kSendBound.count()) + " s");
    say("sent: the " + name + " (content type " + std::to_string(kind.contentType) + ") to " +
        (kind.inGroup ? "group " + std::to_string(task.groupId) : "user " + std::to_string(task.peerId)));
  }
  // Reached only when each kind was acknowledged; with the present list it says 8 messages.
  say("sent every kind: " + std::to_string(expected) + " messages");
  return 0;
}

}  // namespace run

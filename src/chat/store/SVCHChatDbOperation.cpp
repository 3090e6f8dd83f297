/*
 * Takes chat messages handed over from other threads and stores them in batches on one serial
 * queue, then tells the rest of the app. A hand-over becomes a Job: it is sorted if it is an
 * offline page, routed into rows while the store is bound, and pushed onto jobs_ under mutex_.
 * drain() swaps the whole list out and storeJobs() writes it in one storeIncoming call, answers
 * the completions, and only after a commit signals, announces and asks for thumbnails. draining_
 * keeps a single drain scheduled at a time, and a drain stops while no user is bound.
 */
#include "chat/store/SVCHChatDbOperation.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "chat/media/SVChatHelper.h"
#include "chat/store/ChatRelationNames.h"
#include "chat/store/SVChatDB.h"
#include "foundation/session/CurrentUser.h"
#include "im/message/ChatContentKinds.h"
#include "foundation/support/SharedInstance.h"
#include "im/center/SVChatMessageCenter.h"
#include "im/file/FileReference.h"
#include "platform/media/SystemSound.h"
#include "platform/runtime/app/Bundle.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/store/SVUserDB.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/events/NotificationCenter.h"

namespace {

// Messages of this content type leave the unread count as it was and never vibrate or sound.
constexpr int32_t kInfoLine = ChatContentKinds::kSystemLine;

// The id number of a user id; 0 when there is none.
int32_t idNumber(const std::string& id) {
  try {
    // stoi throws on text without a leading number and on a value beyond int; both become 0, which
    // route() takes as "no known user".
    return std::stoi(id);
  } catch (...) {
    return 0;
  }
}

// The file path of a media reference "host:port|path", or nothing. The path
// comes from a peer: it names a file only when it stays inside its folder.
std::optional<std::string> getPicPath(const std::string& reference) {
  if (reference.empty()) return std::nullopt;
  // A web picture is named after its last path segment plus a suffix, so a reference ending in
  // "/b.jpg" gives "b.jpg_bigImage".
  if (reference.rfind("http://", 0) == 0) {
    const std::string last = reference.substr(reference.find_last_of('/') + 1);
    if (!FileReference::relativePathForKey(last)) return std::nullopt;
    return last + "_bigImage";
  }
  // The first colon and the first bar split the reference: "h:80|a/b.jpg" gives host "h", port
  // "80" and path "a/b.jpg". In "h|a:b" the bar comes before the colon, so there is no port and
  // nothing is returned. Host and port are only checked for presence; the path alone is the
  // answer.
  const auto colon = reference.find(':');
  const auto bar = reference.find('|');
  if (colon == std::string::npos || bar == std::string::npos || bar < colon) return std::nullopt;
  const std::string host = reference.substr(0, colon);
  const std::string port = reference.substr(colon + 1, bar - colon - 1);
  const std::string path = reference.substr(bar + 1);
  if (host.empty() || port.empty() || path.empty()) return std::nullopt;
  if (!FileReference::relativePathForKey(path)) return std::nullopt;
  return path;
}

// The stored name of a received media file; empty when its reference names
// no safe file.
std::string mediaName(const std::string& reference) {
  const auto path = getPicPath(reference);
  if (!path) return "";
  // The signed-in user's id is part of the name, so a row converted for one user does not fit
  // another. This is why a job remembers routedFor and is routed again when the user differs.
  return "mediaCache/" + CurrentUser::currentUserId().value_or("") + "/" + *path;
}

// Fills the one content model that matches the message's shape, plus msgContent, the text shown as
// the conversation's preview. The shape comes from the content type while the fields come from the
// model's class, so each case casts first: a message whose class does not match its content type
// keeps an empty row instead of being read as something it is not.
void convertContent(const SVChatMessaegModel& model, MessageData& row) {
  const ChatContentKind* kind = ChatContentKinds::of(model.contextType);
  if (!kind) return;
  switch (kind->shape) {
    case ChatContentShape::kText:
      if (const auto* text = dynamic_cast<const SVTextChatMessaegModel*>(&model)) {
        // Several content types may share the text shape. Just the plain text type fills the text
        // model; the others keep their text in msgContent alone.
        if (model.contextType == ChatContentKinds::kText) row.chatMsgTextInfo.strContent = text->content;
        row.msgContent = text->content;
      }
      break;
    case ChatContentShape::kMedia:
      if (const auto* media = dynamic_cast<const SVMediaChatMessageModel*>(&model)) {
        auto& info = row.chatMsgMediaInfo;
        info.strMediaUrl = media->mediaURL;
        info.strThumbMediaUrl = media->thumbMediaURL;
        info.strMediaName = mediaName(media->mediaURL);
        const auto duration = static_cast<int32_t>(static_cast<uint32_t>(media->mediaDuration));
        if (model.contextType == ChatContentKinds::kImage) {
          row.msgContent = "[图片]";
        } else {
          info.lMediaDuration = duration;
          const bool audio = model.contextType == ChatContentKinds::kAudio;
          // The flat mediaUrl column is filled for audio alone; pictures and videos carry their
          // reference in the media model, which travels in the blob.
          if (audio) row.mediaUrl = media->mediaURL;
          row.msgContent = audio ? SVChatHelper::convertTimeToStr(duration)
                                 : "视频文件\n时间" + SVChatHelper::convertTimeToStr(duration);
        }
      }
      break;
    case ChatContentShape::kArticles:
      if (const auto* articles = dynamic_cast<const SVArticlesChatMessageModel*>(&model)) {
        for (const auto& article : articles->articles) {
          auto item = std::make_shared<SVArticleModel>();
          item->strTitle = article.title;
          item->strDescription = article.description;
          item->strPicUrl = article.pictureURL;
          item->strContentUrl = article.contentURL;
          row.chatArticles.arrArticlesArray.push_back(std::move(item));
        }
        // The first article's title stands for the whole message in the preview; an empty list
        // leaves the preview empty, and front() must not be called on it.
        if (!articles->articles.empty()) row.msgContent = articles->articles.front().title;
      }
      break;
    case ChatContentShape::kLocation:
      if (const auto* location = dynamic_cast<const SVLocationChatMessageModel*>(&model)) {
        auto& place = row.chatLocation;
        place.dLatitude = location->latitude;
        place.dLongitude = location->longitude;
        place.strLebel = location->label;
        place.iElevation = location->elevation;
        place.iScale = location->scale;
        place.strMapImagePath = location->localPath;
        row.msgContent = "位置分享";
      }
      break;
    case ChatContentShape::kMusic:
      if (const auto* music = dynamic_cast<const SVMusicInfoChatMessageModel*>(&model)) {
        auto& info = row.chatMusicInfo;
        info.strTitle = music->musicTitle;
        info.strDescription = music->musicDescription;
        info.strMusicURL = music->musicURL;
        info.strHQMusicUrl = music->hQMusicURL;
        info.strThumbPicUrl = music->thumbPictureURL;
      }
      break;
    case ChatContentShape::kLink:
      if (const auto* link = dynamic_cast<const SVLinkInfoChatMessageModel*>(&model)) {
        auto& info = row.chatLinkInfo;
        info.strTitle = link->linkInfoTitle;
        info.strThumbPicUrl = link->thumbPictureURL;
        info.strLinkURL = link->linkURL;
        info.strLinkResource = link->linkResource;
        info.strDescription = link->linkInofDescription;
        row.msgContent = "[链接]" + link->linkInfoTitle;
      }
      break;
    case ChatContentShape::kCard:
      if (const auto* card = dynamic_cast<const SVCardChatMessageModel*>(&model)) {
        auto& info = row.chatCard;
        info.strUserId = std::to_string(card->cardUserID);
        info.strUserName = card->cardUserName;
        info.strAvatar = card->avatar;
        info.groupOrClassType = card->cardType;
        row.msgContent = "推荐了“" + card->cardUserName + "”的名片";
      }
      break;
    case ChatContentShape::kWorkNotice:
      if (const auto* work = dynamic_cast<const SVWorkNoticeMessageModel*>(&model)) {
        auto& info = row.chatWork;
        info.strTitle = work->strTitle;
        info.strDescription = work->strDescription;
        info.strContentUrl = work->strContentUrl;
        info.lFinishTime = work->lFinishTime;
        info.lPublishTime = work->lPublishTime;
        row.msgContent = work->strTitle;
      }
      break;
    case ChatContentShape::kEvent:
      break;
  }
}

// Whether a received message asks the message centre for its thumbnail: a
// picture on the file service, or articles whose first picture is there.
bool wantsThumbnail(const SVChatMessaegModel& model) {
  if (model.contextType == ChatContentKinds::kImage) {
    const auto* media = dynamic_cast<const SVMediaChatMessageModel*>(&model);
    return media && !media->mediaURL.empty() && media->mediaURL.rfind("http://", 0) != 0;
  }
  if (model.contextType == ChatContentKinds::kArticles || model.contextType == ChatContentKinds::kMobileBroadcast) {
    const auto* articles = dynamic_cast<const SVArticlesChatMessageModel*>(&model);
    if (!articles || articles->articles.empty()) return false;
    const std::string& picture = articles->articles.front().pictureURL;
    return !picture.empty() && picture.rfind("http", 0) != 0;
  }
  return false;
}

// Offline pages are stored oldest first.
void sortOldestFirst(SVCHChatDbOperation::Models& models) {
  // The sort is stable, so messages with the same time keep the order they arrived in. A null
  // entry counts as time 0: times 30, null, 10 become null, 10, 30. The null stays in the list and
  // is passed over when the job is routed.
  std::stable_sort(models.begin(), models.end(), [](const auto& a, const auto& b) {
    return (a ? a->createTime() : 0) < (b ? b->createTime() : 0);
  });
}

}  // namespace

// The object has to be owned by a shared_ptr, as it is here: enqueue() and storeWaitingMessages()
// call shared_from_this(), which throws on an instance without such an owner.
std::shared_ptr<SVCHChatDbOperation> SVCHChatDbOperation::sharedOperation() {
  return SharedInstance<SVCHChatDbOperation>::get();
}

// Because the queue is serial, store steps never overlap, and names_ and offlineSoundUser_ can be
// used there without taking mutex_.
SVCHChatDbOperation::SVCHChatDbOperation() : queue_(rt::SerialQueue::create("chat.incoming")) {}

// Vibration and sound are separate switches and either one makes the answer true. The answer is
// false for a silent kind, for switches that are off and when the sound file cannot be found or
// opened, which lets storeJobs() try the next live message of the step.
bool SVCHChatDbOperation::playSoundWithType(int32_t kind) {
  // The signed-in user's switches, read anew each time (the row the profile
  // controller's shackON, videoON and acceptGroupMsg read).
  const auto user = SVUserDB::sharedInstance()->getUserInfo();
  if (!user) return false;
  switch (kind) {
    case 0:
    case 7:
      break;
    case 1:
    case 2:
    case 4:
    case 8:
    case 9:
      if (!user->groupMsg) return false;
      break;
    default:
      return false;  // service accounts and the rest are silent
  }
  bool signalled = false;
  if (user->shakeAlarm) {
    media::SystemSound::play(media::SystemSound::kVibrate);
    signalled = true;
  }
  if (user->soundAlarm) {
    const auto path = rt::Bundle::main().pathForResource("notification", "wav");
    const auto sound = path ? media::SystemSound::createWithFile(*path) : 0;
    if (sound != 0) {
      media::SystemSound::play(sound);
      signalled = true;
    }
  }
  return signalled;
}

// Group type 0 is a one-to-one message and is split by message type: 1001 gives kind 0, 1005 gives
// 7 and the rest give 6. Types 1, 2, 4 and 8 are their own kind, 3 has no conversation and is
// dropped by route(), and other values, negative ones included, fall to 9.
std::optional<int32_t> SVCHChatDbOperation::getMessageTypeWith(const SVChatMessaegModel& model) {
  switch (model.groupType) {
    case 0:
      if (model.messageType == 1001) return 0;
      return model.messageType == 1005 ? 7 : 6;
    case 1:
    case 2:
    case 4:
    case 8:
      return model.groupType;
    case 3:
      return std::nullopt;
    default:
      return 9;
  }
}

// A list of what is let through: a content type not named here, such as 4, 11 or 12, is dropped
// before conversion. A newly supported type must be added here as well as in convertContent().
bool SVCHChatDbOperation::filterMessage(const SVChatMessaegModel& model) {
  switch (model.contextType) {
    case 0: case 1: case 2: case 3: case 5: case 6: case 7: case 8: case 9: case 10: case 13: case 14:
    case kInfoLine:
      return true;
    default:
      return false;
  }
}

std::shared_ptr<MessageData> SVCHChatDbOperation::convertModelWith(const SVChatMessaegModel& model) {
  return convertModelWith(model, ChatRelationNames::installed().get());
}

std::shared_ptr<MessageData> SVCHChatDbOperation::convertModelWith(const SVChatMessaegModel& model,
                                                                   ChatRelationNames* names) {
  auto row = std::make_shared<MessageData>();
  row->userId = model.fromUserID;
  row->creatTime = model.wholeCreateTime();
  row->msgType = model.messageType;
  row->contentType = model.contextType;
  row->msgID = model.messageID();
  if (names) {
    // Without names the user name stays empty; route() relies on this and storeJobs() fills it in
    // later.
    row->userName = names->senderName(model.groupType, model.fromUserID, model.groupID);
  }
  convertContent(model, *row);
  return row;
}

std::shared_ptr<SessionHistory> SVCHChatDbOperation::getSessionHistoryWithFromId(int32_t id, int32_t kind) {
  // Null when the store has no such row, and also when the object it returns is not a
  // SessionHistory.
  return std::dynamic_pointer_cast<SessionHistory>(SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(id, kind));
}

std::shared_ptr<SessionHistory> SVCHChatDbOperation::createNewSessionHistoryIfNotExistWithFromId(int32_t id,
                                                                                                 int32_t kind) {
  // Looking first keeps one row per id and kind. A new row is inserted at once, and it is returned
  // whatever the insert's outcome.
  if (auto existing = getSessionHistoryWithFromId(id, kind)) return existing;
  auto row = std::make_shared<SessionHistory>();
  // Broadcasts and campus notices each share a single conversation, with the kind itself as id and
  // a fixed name. route() uses the same ids as counterpart, and the two must agree or the row
  // would not be found again.
  if (kind == 8) {
    row->userId = 8;
    row->userName = "移动广播";
  } else if (kind == 9) {
    row->userId = 9;
    row->userName = "校园公告";
  } else {
    row->userId = id;  // found by its pair from the start
    if (auto names = ChatRelationNames::installed()) {
      if (auto party = names->conversation(kind, id)) {
        row->userName = party->userName;
        row->avatar = party->avatar;
      }
    }
  }
  row->sessionType = kind;
  row->unreadMsg = 0;
  (void)row->toInsertSql();
  return row;
}

std::shared_ptr<SessionHistory> SVCHChatDbOperation::configSessionHistoryWithMessageFromMe(const MessageData* message,
                                                                                          int32_t id, int32_t kind) {
  auto row = createNewSessionHistoryIfNotExistWithFromId(id, kind);
  // Without a message the row comes back as found or made. Otherwise the copied fields are not
  // written here, so the caller has to store them, although a missing row has already been
  // inserted by the call above.
  if (!message) return row;
  row->msgType = message->msgType;
  row->contentType = message->contentType;
  row->msgContent = message->msgContent;
  row->modifyTime = message->creatTime;
  row->userId = id;
  return row;
}

std::shared_ptr<SessionHistory> SVCHChatDbOperation::updateSessionHistoryWithMessage(const MessageData& message,
                                                                                     int32_t id, int32_t kind) {
  auto row = createNewSessionHistoryIfNotExistWithFromId(id, kind);
  row->msgType = message.msgType;
  row->contentType = message.contentType;
  row->msgContent = message.msgContent;
  row->modifyTime = message.creatTime;
  row->userId = id;
  // An information line takes the increment back: with 4 unread, a text message leaves 5 and an
  // information line leaves 4. The preview and time change in both cases.
  row->unreadMsg += 1;
  if (message.contentType == kInfoLine) row->unreadMsg -= 1;
  (void)row->updataDatabase();
  return row;
}

// Compares the signed-in user with the user the store is open for. While they differ, as during a
// change of user, nothing is routed at hand-over and drain() leaves the jobs waiting.
std::optional<std::string> SVCHChatDbOperation::boundUser() {
  auto me = CurrentUser::currentUserId();
  if (!me || SVChatDB::shareChatDB()->userID() != *me) return std::nullopt;
  return me;
}

std::optional<SVCHChatDbOperation::Routed> SVCHChatDbOperation::route(const SVChatMessaegModel& model, int32_t me) {
  const auto kind = getMessageTypeWith(model);
  if (!kind || !filterMessage(model)) return std::nullopt;
  int32_t counterpart = model.groupID;
  // Without a group the conversation belongs to the other party. With me = 42, a message from 42
  // to 7 and one from 7 to 42 both give 7. When me is 0 the sender is taken, since one's own
  // messages cannot be recognised.
  if (counterpart == 0) counterpart = me != 0 && model.fromUserID == me ? model.toUserID() : model.fromUserID;
  Routed routed;
  routed.incoming.kind = *kind;
  routed.incoming.counterpart = *kind == 8 || *kind == 9 ? *kind : counterpart;
  // No names are asked here, because this may run on the handing-over thread while the names cache
  // belongs to the serial queue.
  routed.incoming.message = convertModelWith(model, nullptr);
  routed.incoming.message->dMsgContentData = routed.incoming.message->objectToData();
  // {"para": {"type", "groupId"}}, built in place (an initializer list copies each level).
  rt::Json& para = routed.userInfo["para"];
  // Both ids are passed on as text, so listeners for the notification read strings, not numbers.
  para["type"] = std::to_string(routed.incoming.kind);
  para["groupId"] = std::to_string(routed.incoming.counterpart);
  return routed;
}

void SVCHChatDbOperation::routeJob(Job& job, const std::string& user) {
  const int32_t me = idNumber(user);
  job.routedFor = user;
  // Clearing first lets a job be routed a second time for another user. Afterwards routed has
  // exactly one entry per model, in the same order; storeJobs() reads both lists by the same
  // index. Null models and dropped messages hold an empty entry to keep the positions.
  job.routed.clear();
  job.routed.reserve(job.models.size());
  for (const auto& model : job.models) job.routed.push_back(model ? route(*model, me) : std::nullopt);
}

void SVCHChatDbOperation::routeAtHandOver(Job& job) {
  // Media names and the counterpart take the signed-in user: only a bound
  // store has one.
  if (const auto user = boundUser()) routeJob(job, *user);
}

void SVCHChatDbOperation::enqueue(Job job) {
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
  // The list grows by one job at a time under the lock, so it passes the limit exactly once on its
  // way up and one wake-up is enough. Further jobs need none, as the waiting drain is already
  // awake.
  if (jobs_.size() == kGroupCommitMessages) more_.notify_one();
  // A scheduled or running drain takes this job too. Both the flag and the list are changed under
  // mutex_, so a job is either seen by the current drain or starts a new one.
  if (draining_) return;
  draining_ = true;
  // The captured shared_ptr keeps this object alive until the drain has run.
  queue_->async([self = shared_from_this()] { self->drain(); });
}

void SVCHChatDbOperation::drain() {
  // Hand-overs that came while a step was storing have waited for it already:
  // only the first step of a drain waits for a burst to gather.
  bool afterStep = false;
  for (;;) {
    std::vector<Job> jobs;
    {
      std::unique_lock lock(mutex_);
      // Only pushes come in bursts; an offline page waits for its own
      // acknowledgement before the next one comes, so it goes at once.
      const bool onlyLive = std::all_of(jobs_.begin(), jobs_.end(), [](const Job& job) { return job.live; });
      if (!afterStep && !jobs_.empty() && onlyLive && jobs_.size() < kGroupCommitMessages) {
        // The wait releases mutex_, so hand-overs can go on pushing. It ends when 256 jobs are
        // waiting or after 500 microseconds, whichever comes first; jobs are counted here, not
        // messages.
        more_.wait_for(lock, kGroupCommitDelay, [&] { return jobs_.size() >= kGroupCommitMessages; });
      }
      // Unbound: the jobs wait for storeWaitingMessages().
      if (jobs_.empty() || !boundUser()) {
        draining_ = false;
        idle_.notify_all();
        return;
      }
      // The step now owns these jobs and stores them without the lock. New hand-overs collect in
      // the emptied list for the next turn of the loop.
      jobs.swap(jobs_);
    }
    storeJobs(jobs);
    afterStep = true;
  }
}

// Runs one store step. batch, announced and received are filled together, so index i means the
// same message in each of them and in result.stored; anything that skips or adds an entry must do
// so in all of them.
void SVCHChatDbOperation::storeJobs(std::vector<Job>& jobs) {
  // Offline pages were put oldest first at hand-over; live pushes keep their order.
  std::vector<SVChatDB::Incoming> batch;
  std::vector<std::pair<bool, rt::Json>> announced;  // per stored message: live, the user info
  std::vector<Model> received;                        // per stored message: the model it came as
  names_.refresh();
  const auto user = CurrentUser::currentUserId();
  const int32_t me = idNumber(user.value_or(""));
  std::size_t count = 0;
  for (const auto& job : jobs) count += job.models.size();
  batch.reserve(count);
  announced.reserve(count);
  received.reserve(count);
  for (auto& job : jobs) {
    // Handed over while the store was not bound, or bound to someone else.
    if (job.routed.empty() || job.routedFor != user) routeJob(job, user.value_or(""));
    for (std::size_t i = 0; i < job.models.size(); ++i) {
      auto& routed = job.routed[i];
      if (!routed) continue;
      const SVChatMessaegModel& model = *job.models[i];
      SVChatDB::Incoming& incoming = routed->incoming;
      incoming.message->userName = names_.senderName(model.groupType, model.fromUserID, model.groupID);
      // Kinds 8 and 9 have fixed names and ids, so there is no party to look up.
      if (incoming.kind != 8 && incoming.kind != 9) {
        incoming.party = names_.conversation(incoming.kind, incoming.counterpart);
      }
      // Moves the row out of the job; kind and counterpart had to be read before this. From here
      // on the message is reached through batch.
      batch.push_back(std::move(incoming));
      announced.emplace_back(job.live, std::move(routed->userInfo));
      received.push_back(job.models[i]);
    }
  }
  auto store = SVChatDB::shareChatDB();
  SVChatDB::IncomingResult result;
  // The same batch is offered again after a failure, up to three times, and the loop stops at the
  // first commit.
  for (int attempt = 0; attempt < kStoreAttempts && !result.committed; ++attempt) {
    result = store->storeIncoming(batch);
  }
  // Each completion hears the outcome of the shared transaction, so one failure refuses every job
  // of the step. Jobs whose messages were all filtered out are answered too.
  for (auto& job : jobs) {
    if (job.stored) job.stored(result.committed);
  }
  // After a failure nothing is signalled, announced or downloaded, because listeners would look
  // for rows that are not there.
  if (!result.committed) return;

  bool subscriptionTip = false;
  bool signalled = false;  // a step signals once, however many messages it stored
  std::vector<Model> thumbnails;
  std::vector<rt::Notification> announcements;
  announcements.reserve(batch.size());
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const auto& in = batch[i];
    // Tested before the check for newly stored messages, so a repeated message raises the tip as
    // well.
    if (in.kind == SVChatDB::kSubscriptionKind && in.counterpart != me) subscriptionTip = true;
    auto& [live, userInfo] = announced[i];
    // A message that was not newly stored gets no thumbnail request, no signal and no
    // announcement, although its completion heard true.
    if (!result.stored[i]) continue;
    if (wantsThumbnail(*received[i])) {
      // The thumbnail goes to the signed-in user's media folder.
      received[i]->setToUserID(me);
      thumbnails.push_back(received[i]);
    }
    // One's own messages, which can arrive from another device, and information lines do not
    // signal. signalled turns true only once something really vibrated or sounded, so a live
    // message of a silent kind does not use up the step's signal.
    if (!signalled && user && in.message->contentType != kInfoLine && in.message->userId != me) {
      bool signal = live;
      // Offline messages signal for the first user they come to in a run.
      if (!live && offlineSoundUser_ != *user) {
        offlineSoundUser_ = *user;
        signal = true;
      }
      if (signal) signalled = playSoundWithType(in.kind);
    }
    // Offline messages are not announced one by one; the load notification at the end covers them.
    if (!live) continue;
    announcements.push_back(rt::Notification{kNewMessageNotification, in.message, std::move(userInfo)});
  }
  // One turn of the main queue posts the step's new messages in their order.
  if (!announcements.empty()) {
    rt::mainQueue()->async([announcements = std::move(announcements)] {
      for (const auto& announcement : announcements) {
        rt::NotificationCenter::defaultCenter().postNotification(announcement);
      }
    });
  }
  if (!thumbnails.empty()) {
    rt::mainQueue()->async([thumbnails = std::move(thumbnails)] {
      for (const auto& model : thumbnails) SVChatMessageCenter::sharedInstance()->fileDownThumbnail(model);
    });
  }
  if (subscriptionTip) {
    rt::UserDefaults::standard().setBool(kSubscriptionTipKey, true);
    (void)rt::UserDefaults::standard().synchronize();
  }
  // One announcement of the conversation changes for the whole step.
  if (!result.sessions.empty()) {
    // The delay of 200 ms runs without blocking the serial queue, and the next step can start
    // meanwhile.
    rt::afterDelay(std::chrono::milliseconds(200), rt::mainQueue(), [] {
      rt::NotificationCenter::defaultCenter().postNotificationName(SessionHistory::kChangeNotification);
    });
  }
  bool load = false;
  {
    // gathered_ is also reset by dropWaitingMessages() on another thread, hence the lock.
    std::lock_guard lock(mutex_);
    for (const auto& job : jobs) {
      if (job.live) continue;
      if (job.loadAfter) load = true;
      // Noted before the end of the query is looked at, so a last reply that itself carries
      // messages counts. For a personal query, a page of 20 messages with 5 to come sets the flag,
      // and the reply with count 0 then asks for the load and clears it. A personal query whose
      // single reply is empty asks for nothing.
      if (!job.models.empty()) gathered_[job.group ? 1 : 0] = true;
      if (!job.endsQuery) continue;
      if (job.group || gathered_[0]) load = true;
      gathered_[job.group ? 1 : 0] = false;
    }
  }
  if (load) rt::postNotificationOnMainQueue(kLoadChatDataNotification);
}

void SVCHChatDbOperation::storeReceived(const Model& model, Stored stored) {
  if (!model) {
    // With no message there is nothing to store, so the hand-over is acknowledged at once, on the
    // caller's thread and not on the serial queue.
    if (stored) stored(true);
    return;
  }
  Job job;
  job.models = {model};
  job.live = true;
  job.stored = std::move(stored);
  routeAtHandOver(job);
  enqueue(std::move(job));
}

void SVCHChatDbOperation::storeOfflinePage(const Models& messages, uint32_t count, bool group, Stored stored) {
  Job job;
  job.models = messages;
  job.group = group;
  job.endsQuery = count == 0;
  job.stored = std::move(stored);
  // Sorting has to come before routing: routed follows the order of models by index, and a later
  // sort would pair rows with the wrong messages.
  sortOldestFirst(job.models);
  routeAtHandOver(job);
  enqueue(std::move(job));
}

bool SVCHChatDbOperation::waitUntilIdle(std::chrono::milliseconds bound) {
  std::unique_lock lock(mutex_);
  // Jobs waiting for a binding count as idle, because no drain will take them and the wait would
  // otherwise run to its bound. Calling this on the serial queue during a step would also use up
  // the whole bound, since the drain could not finish.
  return idle_.wait_for(lock, bound, [&] { return !draining_ && (jobs_.empty() || !boundUser()); });
}

void SVCHChatDbOperation::insertNewMessagesWithArray(const Model& model) {
  if (model) storeReceived(model, nullptr);
}

void SVCHChatDbOperation::peosonMessageArray(const Models& messages, uint32_t count) {
  storeOfflinePage(messages, count, false, nullptr);
}

void SVCHChatDbOperation::classMessageArray(const Models& messages, uint32_t count) {
  storeOfflinePage(messages, count, true, nullptr);
}

void SVCHChatDbOperation::insertofLineMessage(Models messages) {
  Job job;
  job.models = std::move(messages);
  // The list belongs to no query and has no last reply, so the load notification is asked for
  // directly.
  job.loadAfter = true;
  sortOldestFirst(job.models);
  routeAtHandOver(job);
  enqueue(std::move(job));
}

void SVCHChatDbOperation::storeWaitingMessages() {
  std::lock_guard lock(mutex_);
  // A drain already under way finds the waiting jobs itself; a second one would break the rule of
  // one drain at a time.
  if (jobs_.empty() || draining_) return;
  draining_ = true;
  queue_->async([self = shared_from_this()] { self->drain(); });
}

void SVCHChatDbOperation::dropWaitingMessages() {
  std::vector<Job> refused;
  {
    std::lock_guard lock(mutex_);
    // The jobs are taken out under the lock but refused after it is released: a completion that
    // hands over a new message would lock mutex_ again on the same thread and hang. Jobs a running
    // step has already taken are not touched and hear that step's outcome.
    refused.swap(jobs_);
    // Queries half received belong to the user being let go and must not count for the next one.
    gathered_[0] = gathered_[1] = false;
  }
  for (auto& job : refused) {
    if (job.stored) job.stored(false);
  }
}

std::size_t SVCHChatDbOperation::waitingCount() {
  std::lock_guard lock(mutex_);
  std::size_t count = 0;
  // Counts messages, not jobs, and includes those the filter will drop; what a running step has
  // taken is no longer counted.
  for (const auto& job : jobs_) count += job.models.size();
  return count;
}

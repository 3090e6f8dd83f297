/*
 * Carries chat messages between the app's delegates, the message module and the file transfer. A
 * send uploads its file first if it has one, then waits in the queue until responeSaveMessage()
 * matches the reply by unique id or the operation times out. Offline messages come in a loop: a
 * page arrives, is acknowledged, and the answer to that acknowledgement asks for the next page,
 * personal messages first and group messages after. The reply handlers assert the main queue,
 * which guards the send and paging state without a lock.
 */
#include "im/center/SVChatMessageCenter.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "foundation/files/PrivateFiles.h"
#include "im/center/ChatFileTransferAdapter.h"
#include "im/file/FileReference.h"
#include "im/message/ChatContentKinds.h"
#include "im/module/message/SVMessageModule.h"
#include "im/session/SessionManagerAccess.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "proto/WireValues.h"

using wire::CommandId;

namespace {

// Messages of these kinds are queued and sent only after their file has been uploaded.
bool isFileKind(int32_t contentType) { return contentType == 1 || contentType == 2 || contentType == 3 || contentType == 6; }
// Articles reach this client only from public accounts; music has no file to
// upload and no send form of its own without one.
bool hasNoSendRoad(int32_t contentType) { return contentType == 5 || contentType == 7; }

}  // namespace

// init() runs after make_shared because it calls shared_from_this(), which throws while no
// shared_ptr owns the object, as in a constructor.
std::shared_ptr<SVChatMessageCenter> SVChatMessageCenter::sharedInstance() {
  static std::mutex mutex;
  static std::shared_ptr<SVChatMessageCenter> instance;
  std::lock_guard lock(mutex);
  if (!instance) {
    instance = std::make_shared<SVChatMessageCenter>();
    instance->init();
    rt::Singletons::registerReset([] {
      // Declared before the lock, so it is destroyed after it: the old centre's destructor runs
      // with the mutex free and may call sharedInstance() without deadlock.
      std::shared_ptr<SVChatMessageCenter> old;
      std::lock_guard relock(mutex);
      old.swap(instance);
    });
  }
  return instance;
}

// The module holds the centre weakly and is given the main queue for its calls, which the
// assertions in the reply handlers rely on.
void SVChatMessageCenter::init() {
  chatMessageModule_ = SVMessageModule::create();
  chatMessageModule_->setSessionAccess(SessionManagerAccess::shared());
  chatMessageModule_->addDelegate(std::weak_ptr<MessageModuleDelegate>(shared_from_this()), rt::mainQueue());
  chatMessageQueue_ = SVChatMessageQueue::create();
  fileTransfer_ = std::make_shared<ChatFileTransferAdapter>();
}

std::string SVChatMessageCenter::hostName() const { return chatMessageModule_->hostName(); }
void SVChatMessageCenter::setHostName(std::string hostName) { chatMessageModule_->setHostName(std::move(hostName)); }
uint32_t SVChatMessageCenter::hostPort() const { return chatMessageModule_->hostPort(); }
void SVChatMessageCenter::setHostPort(uint32_t hostPort) { chatMessageModule_->setHostPort(hostPort); }

void SVChatMessageCenter::addDelegate(std::weak_ptr<SVChatMessageCenterDelegate> delegate,
                                      std::shared_ptr<rt::Queue> delegateQueue) {
  multicastDelegate_.add(std::move(delegate), std::move(delegateQueue));
}
// The other overloads end here. The delegate's address alone decides what is removed; the queue
// and the synchronous flag have no effect.
void SVChatMessageCenter::removeDelegate(const SVChatMessageCenterDelegate* delegate,
                                         const std::shared_ptr<rt::Queue>& /*queue*/, bool /*synchronously*/) {
  multicastDelegate_.remove(delegate);
}
void SVChatMessageCenter::removeDelegate(const SVChatMessageCenterDelegate* delegate,
                                         const std::shared_ptr<rt::Queue>& queue) {
  removeDelegate(delegate, queue, true);
}
void SVChatMessageCenter::removeDelegate(const SVChatMessageCenterDelegate* delegate) {
  removeDelegate(delegate, nullptr, true);
}

// The pointer is changed on the main thread only, where sends read it. Called from elsewhere, the
// change lands later, and a send that reaches the main queue first still uses the previous
// transfer.
void SVChatMessageCenter::setFileTransfer(std::shared_ptr<ChatFileTransfer> fileTransfer) {
  if (rt::isMainThread()) {
    fileTransfer_ = std::move(fileTransfer);
    return;
  }
  rt::mainQueue()->async([center = shared_from_this(), fileTransfer = std::move(fileTransfer)]() mutable {
    center->fileTransfer_ = std::move(fileTransfer);
  });
}

// Delegates may run on their own queues after the caller has returned, so the calls passed in
// capture their values by copy, not by reference.
void SVChatMessageCenter::notify(std::function<void(SVChatMessageCenterDelegate&)> call) {
  multicastDelegate_.invoke(std::move(call));
}

// Sending.

void SVChatMessageCenter::sendChatMessage(const std::shared_ptr<SVChatMessaegModel>& model) {
  if (!model) return;
  if (rt::isMainThread()) {
    sendOnMain(model);
  } else {
    rt::mainQueue()->async([center = shared_from_this(), model] { center->sendOnMain(model); });
  }
}

// Picks one of three ways: file kinds upload first, kinds without a send form are reported as
// failed at once, and the rest go straight to the queue and the module.
void SVChatMessageCenter::sendOnMain(const Model& model) {
  rt::mainQueue()->assertCurrent("SVChatMessageCenter::sendOnMain");
  if (isFileKind(model->contextType)) {
    uploadFile(model);
    return;
  }
  if (hasNoSendRoad(model->contextType)) {
    rt::Log::warn("SVChatMessageCenter: content type {} has no send road", model->contextType);
    notify([model](SVChatMessageCenterDelegate& d) { d.sendChatMessageFailed(model, kErrorNoSendRoad); });
    return;
  }
  enqueueAndSend(model);
}

// The operation joins the queue before the module sends, so that a quick reply finds it. For a
// file message this runs after the upload, so the upload's time does not count towards the send's
// time-out. The time-out block holds the centre weakly, since the centre owns the queue that keeps
// the operation.
void SVChatMessageCenter::enqueueAndSend(const Model& model) {
  auto operation = SVChatMessageOperation::create(model);
  std::weak_ptr<SVChatMessageCenter> weak = shared_from_this();
  operation->setSendChatMessageTimeOut([weak](const std::shared_ptr<SVChatMessageOperation>& op) {
    if (auto center = weak.lock()) center->didTimeOut(op);
  });
  chatMessageQueue_->addChatMessageOperation(operation);
  chatMessageModule_->SendChatMessage(model);
}

// A time-out is not final. The operation is kept for a while, so a late reply can still be matched
// to its model, and delegates may hear of a success after the time-out.
void SVChatMessageCenter::didTimeOut(const std::shared_ptr<SVChatMessageOperation>& operation) {
  timedOut_.push_back({operation, rt::Clock::shared().now()});
  auto model = operation->chatMessageModel();
  notify([model](SVChatMessageCenterDelegate& d) { d.sendChatMessageTimeOut(model); });
}

// Looks among the waiting sends first, then among those that timed out within kLateAckWindow.
// Returns null when neither holds the id, and a found operation is removed, so a second reply for
// it finds nothing unless the same id was sent again.
std::shared_ptr<SVChatMessageOperation> SVChatMessageCenter::takeSend(uint64_t uniqueID) {
  if (auto operation = chatMessageQueue_->searchAndRemoveByUniqueID(uniqueID)) return operation;
  const auto now = rt::Clock::shared().now();
  // Old entries are dropped only here, on a lookup that misses the queue; no timer clears them.
  std::erase_if(timedOut_, [now](const TimedOut& t) { return now - t.at > kLateAckWindow; });
  // Searched from the back, so if one id timed out twice the latest attempt is taken.
  auto it = std::find_if(timedOut_.rbegin(), timedOut_.rend(),
                         [uniqueID](const TimedOut& t) { return t.operation->uniqueID() == uniqueID; });
  if (it == timedOut_.rend()) return nullptr;
  auto operation = it->operation;
  // A reverse iterator's base() lies one past its element. For a match at index 1, it.base() is
  // index 2 and std::next(it).base() is index 1, the entry to erase.
  timedOut_.erase(std::next(it).base());
  return operation;
}

void SVChatMessageCenter::uploadFile(const std::shared_ptr<SVChatMessaegModel>& model) {
  if (!fileTransfer_) {
    notify([model](SVChatMessageCenterDelegate& d) { d.sendChatMessageFailed(model, kErrorNoFileTransfer); });
    return;
  }
  // The model's path is relative to the documents folder; the transfer needs it absolute.
  const std::string localPath = (rt::Home::shared().documents() / model->localPath).string();
  std::weak_ptr<SVChatMessageCenter> weak = shared_from_this();
  // The block keeps the model alive through the upload but not the centre. If the centre is gone
  // by then, the message is neither sent nor reported.
  fileTransfer_->uploadFile(model, localPath, [weak, model](const rt::Status& error, const std::string& reference) {
    auto center = weak.lock();
    if (!center) return;
    if (!error.ok()) {
      const auto code = static_cast<int32_t>(error.code());
      center->notify([model, code](SVChatMessageCenterDelegate& d) { d.sendChatMessageFailed(model, code); });
      return;
    }
    // The reference must be in the model before it is sent, as it is how the receiver finds the
    // file. Media use the one uploaded file for both picture and thumbnail; a location takes it as
    // its picture.
    if (auto media = std::dynamic_pointer_cast<SVMediaChatMessageModel>(model)) {
      media->mediaURL = reference;
      media->thumbMediaURL = reference;
    } else if (auto location = std::dynamic_pointer_cast<SVLocationChatMessageModel>(model)) {
      location->picUrl = reference;
    }
    center->enqueueAndSend(model);
  });
}

// Ends a send. A lost connection concerns waiting sends only; any other result also looks among
// the timed-out ones. A reply that matches no send is still reported, with a null model, so
// delegates must check for null.
void SVChatMessageCenter::responeSaveMessage(int32_t result, uint64_t uniqueID, const std::string& messageID,
                                             int32_t dwcreatetime) {
  rt::mainQueue()->assertCurrent("SVChatMessageCenter::responeSaveMessage");
  if (result == SVMessageModule::kSaveCutOff) {
    // Only a send still waiting hears of its lost connection: one that timed
    // out was reported then, and stays in the late window.
    auto waiting = chatMessageQueue_->searchAndRemoveByUniqueID(uniqueID);
    if (!waiting) return;
    Model model = waiting->chatMessageModel();
    notify([model, result](SVChatMessageCenterDelegate& d) { d.sendChatMessageFailed(model, result); });
    return;
  }
  auto operation = takeSend(uniqueID);
  Model model = operation ? operation->chatMessageModel() : nullptr;
  if (result != 0) {
    notify([model, result](SVChatMessageCenterDelegate& d) { d.sendChatMessageFailed(model, result); });
    return;
  }
  // The model takes the store's message id and time before delegates are told, so they see the
  // final values.
  if (model) {
    model->uniqueID = uniqueID;
    model->setMessageID(messageID);
    model->setCreateTime(dwcreatetime);
  }
  notify([model](SVChatMessageCenterDelegate& d) { d.sendChatMessageSuccessed(model); });
}

// Offline messages.

void SVChatMessageCenter::requestQueryMessage() { startQuery(false); }

void SVChatMessageCenter::requestQueryGroupMessage() { startQuery(true); }

namespace {
// The name is the key under which a delayed retry is cancelled. Two names let a new personal query
// leave a pending group retry alone, and the other way round.
const char* retrySelector(bool group) { return group ? "queryGroupAgain" : "queryAgain"; }
}  // namespace

// Starts a query from its first page. A retry still pending is cancelled, otherwise it would later
// restart the query while this one is running. Index 0 of the paging state is personal, index 1
// group.
void SVChatMessageCenter::startQuery(bool group) {
  rt::cancelPreviousPerformRequests(this, retrySelector(group));
  // The reset reaches the main queue before the first reply can.
  auto reset = [center = shared_from_this(), group] {
    center->seenInQuery_[group ? 1 : 0].clear();
    center->pageSize_[group ? 1 : 0] = kQueryPageSize;
  };
  if (rt::mainQueue()->isCurrent()) {
    reset();
  } else {
    rt::mainQueue()->async(reset);
  }
  requestPage(group, kQueryPageSize);
}

// Only dropped page requests matter here; other commands are passed over. The retry starts the
// whole query again with the seen ids cleared, so messages that were delivered but not
// acknowledged are accepted a second time instead of looking like a stall.
void SVChatMessageCenter::requestsDropped(const std::vector<int32_t>& mainCommands) {
  rt::mainQueue()->assertCurrent("SVChatMessageCenter::requestsDropped");
  for (const bool group : {false, true}) {
    const auto command = wire::value(group ? CommandId::GetGroupMessage : CommandId::GetMessage);
    if (std::find(mainCommands.begin(), mainCommands.end(), command) == mainCommands.end()) continue;
    rt::Log::warn("the offline {}query was given up: asking again in {} s", group ? "group " : "",
                  std::chrono::seconds(kLostQueryRetryDelay).count());
    std::weak_ptr<SVChatMessageCenter> weak = shared_from_this();
    rt::performAfterDelay(weak, retrySelector(group), kLostQueryRetryDelay, [weak, group] {
      if (auto center = weak.lock()) center->startQuery(group);
    });
  }
}

// Uses the current page size, which responseQueryRefused() may have lowered.
void SVChatMessageCenter::queryNextPage(bool group) {
  rt::mainQueue()->assertCurrent("SVChatMessageCenter::queryNextPage");
  requestPage(group, pageSize_[group ? 1 : 0]);
}

// Apart from the count and the command, each request is the same and carries no position from the
// last page. Progress therefore depends on the previous page having been acknowledged.
void SVChatMessageCenter::requestPage(bool group, uint32_t count) {
  chatMessageModule_->requestQueryMessage(
      kQueryUserID, 2, 0, count, 0, wire::value(group ? CommandId::GetGroupMessage : CommandId::GetMessage));
}

void SVChatMessageCenter::requestChangeMessageStatus(const std::vector<std::string>& messageIDs, int32_t status,
                                                     uint32_t ddwid64, int32_t mainCommand) {
  chatMessageModule_->requestChangeMessageStatus(messageIDs, status, ddwid64, mainCommand);
}

// Handles one page: checks that it brings something new, tells the delegates, then acknowledges
// it. The acknowledgement is what brings the next page, through responseChangeMessageStatus();
// without it the query stops here.
void SVChatMessageCenter::responseQueryMessage(int32_t result, const Models& messages, uint32_t messageCount,
                                               int32_t mainCommand, const std::vector<std::string>& requestMessageIDs) {
  rt::mainQueue()->assertCurrent("SVChatMessageCenter::responseQueryMessage");
  const bool group = mainCommand == wire::value(CommandId::GetGroupMessageAck);
  auto& seen = seenInQuery_[group ? 1 : 0];
  bool broughtNew = false;
  for (const auto& id : requestMessageIDs) {
    if (!id.empty() && seen.insert(id).second) broughtNew = true;
  }
  // A page that counts messages but has only empty or already seen ids would be offered again and
  // again, so the loop is cut. A count of 0 is the normal end and passes.
  if (messageCount != 0 && !broughtNew) {
    endStalledQuery(group, mainCommand);
    return;
  }
  // An empty personal page means that query is done, so the group query starts. An empty group
  // page starts nothing, which ends the chain.
  if (messageCount == 0 && !group) requestQueryGroupMessage();
  notify([result, messages, messageCount, mainCommand, group](SVChatMessageCenterDelegate& d) {
    if (group) {
      d.requestQunQueryMessageAck(result, messages, messageCount, mainCommand);
    } else {
      d.requestQueryMessageAck(result, messages, messageCount, mainCommand);
    }
  });
  std::vector<std::string> ids;
  // Text order puts "10" before "9", so a page running from "9" to "10" sends "10" first. A page
  // with one message has the same id at both ends and sends it once.
  if (!requestMessageIDs.empty()) {
    // The page's first and last ids, not its extremes: ids are compared as text.
    const auto [low, high] = std::minmax(requestMessageIDs.front(), requestMessageIDs.back());
    ids.push_back(low);
    if (high != low) ids.push_back(high);
  }
  const int32_t ackCommand =
      group ? wire::value(CommandId::GetGroupMessageAck) : wire::value(CommandId::GetMessageAck);
  // With no keeper the page is acknowledged at once. With one, the acknowledgement waits until it
  // says the page was kept: if it says no, the store is not told the messages arrived, and no next
  // page is asked for.
  if (!offlinePageKeeper_) {
    if (!ids.empty()) requestChangeMessageStatus(ids, kReceivedStatus, kOfflineBatchMarker, ackCommand);
    return;
  }
  std::weak_ptr<SVChatMessageCenter> weak = shared_from_this();
  offlinePageKeeper_(messages, messageCount, group, [weak, ids, ackCommand](bool kept) {
    if (!kept || ids.empty()) return;
    // The module takes the request on its own queue, from any thread.
    if (auto center = weak.lock()) {
      center->requestChangeMessageStatus(ids, kReceivedStatus, kOfflineBatchMarker, ackCommand);
    }
  });
}

// Ends a query that cannot move on. A stalled personal query still hands over to the group query,
// so one bad personal message does not hold back group messages. Delegates get an empty page with
// kErrorQueryStalled.
void SVChatMessageCenter::endStalledQuery(bool group, int32_t mainCommand) {
  rt::Log::error("offline {} query ended: the store counts messages waiting but brought none new",
                 group ? "group" : "personal");
  seenInQuery_[group ? 1 : 0].clear();
  if (!group) requestQueryGroupMessage();
  notify([group, mainCommand](SVChatMessageCenterDelegate& d) {
    if (group) {
      d.requestQunQueryMessageAck(kErrorQueryStalled, {}, 0, mainCommand);
    } else {
      d.requestQueryMessageAck(kErrorQueryStalled, {}, 0, mainCommand);
    }
  });
  // The keeper hears the query end; an empty page is acknowledged by nobody.
  if (offlinePageKeeper_) offlinePageKeeper_({}, 0, group, [](bool) {});
}

// Answers a page too large for one frame by asking again with half the count: a refused 50 becomes
// 25, then 12, 6, 3 and 1. Integer division never reaches 0 here, because only counts above 1 are
// halved. At 1 the message itself is too large and is skipped.
void SVChatMessageCenter::responseQueryRefused(int32_t mainCommand, uint32_t count, const std::string& firstMessageID,
                                               uint32_t length) {
  rt::mainQueue()->assertCurrent("SVChatMessageCenter::responseQueryRefused");
  const bool group = mainCommand == wire::value(CommandId::GetGroupMessageAck);
  const int kind = group ? 1 : 0;
  if (count > 1) {
    pageSize_[kind] = count / 2;
    rt::Log::warn("offline {} page of {} messages is over the frame limit: asking for {}",
                  group ? "group" : "personal", count, pageSize_[kind]);
    queryNextPage(group);
    return;
  }
  // One message alone is over the limit. Skipping it is safe only when it is
  // named, and only once: a store that offers it again never moves on.
  if (firstMessageID.empty() || !seenInQuery_[kind].insert(firstMessageID).second) {
    endStalledQuery(group, mainCommand);
    return;
  }
  rt::Log::error("offline {} message {} skipped: {} bytes is over the frame limit", group ? "group" : "personal",
                 firstMessageID, length);
  // The id is recorded and reported because the message is about to be acknowledged without its
  // content having been delivered.
  skippedMessageIDs_.push_back(firstMessageID);
  notify([firstMessageID, group, length](SVChatMessageCenterDelegate& d) {
    d.offlineMessageSkipped(firstMessageID, group, length);
  });
  // The large message is out of the way, so later pages go back to full size. Until then the
  // lowered size stays in force, unless a new query resets it.
  pageSize_[kind] = kQueryPageSize;
  const int32_t ackCommand =
      group ? wire::value(CommandId::GetGroupMessageAck) : wire::value(CommandId::GetMessageAck);
  // Acknowledged as a page of its own: the answer asks for the next page.
  requestChangeMessageStatus({firstMessageID}, kReceivedStatus, kOfflineBatchMarker, ackCommand);
}

// The keeper is read on the main queue while pages are handled, so it is also replaced there. From
// another queue the change takes effect later; set it before starting a query that needs it.
void SVChatMessageCenter::setOfflinePageKeeper(OfflinePageKeeper keeper) {
  if (!rt::mainQueue()->isCurrent()) {
    rt::mainQueue()->async([center = shared_from_this(), keeper = std::move(keeper)]() mutable {
      center->offlinePageKeeper_ = std::move(keeper);
    });
    return;
  }
  offlinePageKeeper_ = std::move(keeper);
}

void SVChatMessageCenter::responseChangeMessageStatus(int32_t result, uint32_t ddwid64, int32_t mainCommand) {
  rt::mainQueue()->assertCurrent("SVChatMessageCenter::responseChangeMessageStatus");
  // Only acknowledgements sent with the offline marker move the paging on; status changes made by
  // other callers with another value do not. A failed one ends the loop without asking for a page.
  if (result != 0 || ddwid64 != kOfflineBatchMarker) return;
  if (mainCommand == wire::value(CommandId::ChangeGroupMessageStatusAck)) {
    queryNextPage(true);
  } else if (mainCommand == wire::value(CommandId::ChangeMessageStatusAck)) {
    queryNextPage(false);
  }
}

void SVChatMessageCenter::responseNotificationMessage(const std::string& text, int32_t mainCommand,
                                                      const std::string& messageID) {
  rt::mainQueue()->assertCurrent("SVChatMessageCenter::responseNotificationMessage");
  notify([text, messageID, mainCommand](SVChatMessageCenterDelegate& d) {
    d.requestNotification(text, messageID, mainCommand);
  });
}

void SVChatMessageCenter::receiveChatMessage1(const std::shared_ptr<SVChatMessaegModel>& model) {
  rt::mainQueue()->assertCurrent("SVChatMessageCenter::receiveChatMessage1");
  notify([model](SVChatMessageCenterDelegate& d) { d.httpMessage(model); });
}

// Downloads.

void SVChatMessageCenter::fileDownThumbnail(const std::shared_ptr<SVChatMessaegModel>& model) {
  if (!model) return;
  if (model->contextType == ChatContentKinds::kImage) {
    if (auto media = std::dynamic_pointer_cast<SVMediaChatMessageModel>(model)) download(model, media->mediaURL, true);
  } else if (model->contextType == ChatContentKinds::kMobileBroadcast) {
    auto articles = std::dynamic_pointer_cast<SVArticlesChatMessageModel>(model);
    if (articles) download(model, articles->articles.empty() ? "" : articles->articles.front().pictureURL, true);
  }
}

// The cast gives null for a null model as well as for one that is not media, so both are ignored
// here.
void SVChatMessageCenter::fileDown(const std::shared_ptr<SVChatMessaegModel>& model) {
  auto media = std::dynamic_pointer_cast<SVMediaChatMessageModel>(model);
  if (!media) return;
  download(model, media->mediaURL, false);
}

// Parses the reference, works out the cache file, makes its folders and starts the transfer.
// Failures found before the transfer starts go to the same delegate call as transfer errors, so
// callers have one place to listen.
void SVChatMessageCenter::download(const Model& model, const std::string& referenceText, bool thumbnail) {
  auto fail = [this, model](int32_t code) {
    notify([model, code](SVChatMessageCenterDelegate& d) { d.fileDownError(model, code); });
  };
  const auto reference = FileReference::parse(referenceText);
  // Only a full-size picture asks for the hashed name; thumbnails and other media do not.
  const bool hashedName = !thumbnail && model->contextType == ChatContentKinds::kImage;
  const auto place = reference ? FileReference::mediaCachePlace(static_cast<uint32_t>(model->toUserID()),
                                                                  reference->key, hashedName)
                               : std::nullopt;
  // Empty either when the reference does not parse or when its key gives no cache place. Both stop
  // here, before a folder is made.
  if (!place) {
    fail(kErrorBadReference);
    return;
  }
  // The user's media folder is owner-only: it holds private pictures and voices.
  static_cast<void>(PrivateFiles::makeFolder(FileReference::mediaCacheFolder(static_cast<uint32_t>(model->toUserID()))));
  static_cast<void>(rt::Files::createDirectories(place->folder));
  static_cast<void>(rt::Files::createDirectories(place->file.parent_path()));
  ChatFileTransfer::Download job;
  job.host = reference->host;
  job.port = reference->port;
  job.key = reference->key;
  job.thumbnail = thumbnail;
  job.localPath = place->file.string();
  if (!fileTransfer_) {
    fail(kErrorNoFileTransfer);
    return;
  }
  // Errors are reported for any model, success only for media and for article thumbnails.
  const bool reportSuccess = std::dynamic_pointer_cast<SVMediaChatMessageModel>(model) != nullptr ||
                             (thumbnail && std::dynamic_pointer_cast<SVArticlesChatMessageModel>(model) != nullptr);
  std::weak_ptr<SVChatMessageCenter> weak = shared_from_this();
  fileTransfer_->downloadFile(model, job, [weak, model, reportSuccess](const rt::Status& error) {
    auto center = weak.lock();
    if (!center) return;
    if (!error.ok()) {
      const auto code = static_cast<int32_t>(error.code());
      center->notify([model, code](SVChatMessageCenterDelegate& d) { d.fileDownError(model, code); });
    } else if (reportSuccess) {
      center->notify([model](SVChatMessageCenterDelegate& d) { d.fileDownSuccessed(model); });
    }
  });
}

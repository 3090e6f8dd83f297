#pragma once

// SVCHChatDbOperation: the incoming-message pipeline. It turns each chat
// message the IM core receives (live pushes and offline pages) into a stored
// MessageData: finds the conversation (kind and counterpart id), drops content
// types the chat does not show, converts the model, stores it (a message id
// already stored in the conversation is dropped), keeps the conversation row's
// preview and unread count (+1, except for content type -1, the centred
// information line) and announces a live message with
// "SVChatReceiveANewChatMessage" on the main thread (the stored MessageData as
// its object, {"para": {"type", "groupId"}} as its user info). Each offline
// page is stored oldest first as it arrives; the last reply of a query (count
// 0) is followed by "svloadChatData" (a personal query only when it brought
// messages, a group query always).
//
// Durability: whatever was handed over since the last store step is stored in
// one transaction (live pushes and offline pages alike), and only once it is
// committed does each hand-over's completion hear `true`; that is the moment
// the IM side may acknowledge. A failed transaction is tried again
// (kStoreAttempts in all) and then reported with `false`: nothing of it is
// stored and nothing may be acknowledged. A message already stored (same
// message id in its conversation) counts as kept. Conversation changes are
// announced once per store step ("SVLastChatMessageChangeNotification").
//
// One per process (sharedOperation). Store steps run one at a time on the
// serial queue "chat.incoming"; completions are called there. While the store
// is bound, the handing-over thread routes, converts and archives each message
// (and builds its notification's user info), so that this work overlaps a step
// writing earlier messages; a step does it for what was handed over before the
// binding. Messages that come before the store is bound to the signed-in user
// wait until it is; those still waiting when the user is let go are refused
// (`false`). Sender names and new conversations' names come from the
// installed ChatRelationNames, asked in the step through one
// MemoizedRelationNames that keeps its answers while the names' version holds.
//
// After a step is committed, each stored picture (and articles message with a
// picture on the file service) asks the message centre for its thumbnail on
// the main queue, and the step signals new messages once: the first stored
// message from someone else that is no information line vibrates and sounds
// by the user's settings (playSoundWithType); offline messages signal only
// for the first user they come to in a run.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "chat/store/MemoizedRelationNames.h"
#include "chat/store/MessageData.h"
#include "chat/store/SVChatDB.h"
#include "chat/store/SessionHistory.h"
#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/dispatch/Queue.h"

class ChatRelationNames;

class SVCHChatDbOperation : public std::enable_shared_from_this<SVCHChatDbOperation> {
 public:
  using Model = std::shared_ptr<SVChatMessaegModel>;
  using Models = std::vector<Model>;
  // Called once per hand-over: true when every message of it is on disk (or
  // was dropped by the filter), false when nothing of it may be acknowledged.
  using Stored = std::function<void(bool kept)>;

  static constexpr const char* kNewMessageNotification = "SVChatReceiveANewChatMessage";
  static constexpr const char* kLoadChatDataNotification = "svloadChatData";
  static constexpr const char* kSubscriptionTipKey = "SubscriptionTip";
  static constexpr int kStoreAttempts = 3;
  // Group commit: the first store step after the queue was idle, finding
  // fewer than kGroupCommitMessages waiting, gives more hand-overs up to
  // kGroupCommitDelay to arrive, so a burst shares one transaction (one disk
  // sync) instead of two. What arrives while a step stores goes in the next
  // step at once: it has waited that long already.
  static constexpr std::size_t kGroupCommitMessages = 256;
  static constexpr std::chrono::microseconds kGroupCommitDelay{500};

  static std::shared_ptr<SVCHChatDbOperation> sharedOperation();
  static void releaseOperation() { (void)sharedOperation(); }
  SVCHChatDbOperation();

  // A received message (live road); returns at once.
  void storeReceived(const Model& model, Stored stored);
  // One reply of an offline query: its messages and the count still to come
  // (0 ends the query); returns at once.
  void storeOfflinePage(const Models& messages, uint32_t count, bool group, Stored stored);
  // Whether everything handed over so far has been stored or refused, waiting
  // up to `bound` (a clean exit waits for it).
  bool waitUntilIdle(std::chrono::milliseconds bound);

  // The live road for one message, without a completion.
  void insertNewMessagesWithArray(const Model& model);
  void peosonMessageArray(const Models& messages, uint32_t count);
  void classMessageArray(const Models& messages, uint32_t count);
  // A list stored as one offline batch, followed by "svloadChatData".
  void insertofLineMessage(Models messages);

  // Called by the chat store: it is bound now (what waits is stored), or it
  // lets the user go (what waits is refused).
  void storeWaitingMessages();
  void dropWaitingMessages();
  std::size_t waitingCount();

  // The new-message signal for a conversation kind: friends and subscription
  // accounts vibrate when "shackON" and sound when "videoON"; groups,
  // discussions, classes, broadcasts and campus notices the same only when
  // "acceptGroupMsg"; other kinds are silent. Settings are read from the
  // signed-in user's profile row at each call.
  // Whether anything was signalled.
  static bool playSoundWithType(int32_t kind);

  // Conversation kind of a message, or nothing for group type 3.
  static std::optional<int32_t> getMessageTypeWith(const SVChatMessaegModel& model);
  static bool filterMessage(const SVChatMessaegModel& model);
  static std::shared_ptr<MessageData> convertModelWith(const SVChatMessaegModel& model);
  // The same, with the sender's name from `names` (none: no name).
  static std::shared_ptr<MessageData> convertModelWith(const SVChatMessaegModel& model, ChatRelationNames* names);

  std::shared_ptr<SessionHistory> getSessionHistoryWithFromId(int32_t id, int32_t kind);
  std::shared_ptr<SessionHistory> createNewSessionHistoryIfNotExistWithFromId(int32_t id, int32_t kind);
  std::shared_ptr<SessionHistory> updateSessionHistoryWithMessage(const MessageData& message, int32_t id,
                                                                  int32_t kind);
  // The conversation row (found or made) with the message's type, content
  // type, preview and time and the counterpart id copied in, in memory only.
  std::shared_ptr<SessionHistory> configSessionHistoryWithMessageFromMe(const MessageData* message, int32_t id,
                                                                        int32_t kind);

 private:
  // A message on its way into a store step: its row (converted and
  // archived), its conversation and its new-message notification's user
  // info; the names from the relation store are added by the step.
  struct Routed {
    SVChatDB::Incoming incoming;
    rt::Json userInfo;
  };
  struct Job {
    Models models;
    // Per model, made at hand-over while the store is bound (nothing: the
    // message is dropped); empty when the step makes them.
    std::vector<std::optional<Routed>> routed;
    std::string routedFor;  // the user id they were made for
    bool live = false;
    bool group = false;
    bool endsQuery = false;  // the last reply of an offline query
    bool loadAfter = false;  // "svloadChatData" after it whatever the query
    Stored stored;
  };

  // The signed-in user's id while the chat store is bound to them.
  static std::optional<std::string> boundUser();
  void enqueue(Job job);
  // Runs on the serial queue: stores what is queued until nothing is left.
  void drain();
  void storeJobs(std::vector<Job>& jobs);
  // Kind, filter, counterpart, row and user info; nothing for a message that
  // is dropped. `me` is the signed-in user's id number.
  static std::optional<Routed> route(const SVChatMessaegModel& model, int32_t me);
  // Routes (again) every message of the job for `user`.
  static void routeJob(Job& job, const std::string& user);
  // Routes the job's messages on the handing-over thread while the store is
  // bound, so that the work is done while a store step writes earlier messages.
  static void routeAtHandOver(Job& job);

  std::shared_ptr<rt::Queue> queue_;
  std::mutex mutex_;  // guards the fields below
  std::condition_variable idle_;
  std::condition_variable more_;  // enough is waiting for a group commit
  std::vector<Job> jobs_;
  bool draining_ = false;
  bool gathered_[2] = {false, false};  // a reply with messages in the current personal / group query
  MemoizedRelationNames names_;        // used on queue_ only
  std::string offlineSoundUser_;       // the user offline messages last signalled for; used on queue_ only
};

#pragma once

// The listener protocol of SVMessageModule: the message store's answers. All
// optional; called on the queue the listener registered with.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "im/message/SVChatMessaegModel.h"
#include "im/module/SVCoreModuleDelegate.h"

class MessageModuleDelegate : public SVCoreModuleDelegate {
 public:
  using Models = std::vector<std::shared_ptr<SVChatMessaegModel>>;

  void moduleDidDisconnect(const std::shared_ptr<SVCoreModule>&, const rt::Status&) override {}
  // A save acknowledgement (5001), or the end of a public-account post:
  // result, the local id sent, the server's id, its time.
  virtual void responeSaveMessage(int32_t /*result*/, uint64_t /*uniqueID*/, const std::string& /*messageID*/,
                                  int32_t /*dwcreatetime*/) {}
  // A page of offline messages (5005 or 5007): the chat models that decoded,
  // the count still waiting, and the ids of every message of the page.
  virtual void responseQueryMessage(int32_t /*result*/, const Models& /*messages*/, uint32_t /*messageCount*/,
                                    int32_t /*mainCommand*/, const std::vector<std::string>& /*requestMessageIDs*/) {}
  // A page of offline messages (5005 or 5007) refused for its length before
  // it was read: the count the query asked for, the id of the page's first
  // message as its head names it ("" when it names none) and the length the
  // frame announced. The query is answered by this; nothing else follows.
  virtual void responseQueryRefused(int32_t /*mainCommand*/, uint32_t /*count*/, const std::string& /*firstMessageID*/,
                                    uint32_t /*length*/) {}
  // Requests given up after their connections all ended without an answer:
  // their command ids, in the order they were made.
  virtual void requestsDropped(const std::vector<int32_t>& /*mainCommands*/) {}
  // A status change acknowledged (5003 or 5009).
  virtual void responseChangeMessageStatus(int32_t /*result*/, uint32_t /*ddwid64*/, int32_t /*mainCommand*/) {}
  // A page message of message type 1003: its UTF-8 text.
  virtual void responseNotificationMessage(const std::string& /*text*/, int32_t /*mainCommand*/,
                                           const std::string& /*messageID*/) {}
  // A public account's answer to a message posted over HTTP.
  virtual void receiveChatMessage1(const std::shared_ptr<SVChatMessaegModel>& /*model*/) {}
};

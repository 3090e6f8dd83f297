/*
 * Turns a chat model into a save request in two steps: fromChatModel() encodes the content and
 * copies the envelope, then toRequest() writes the wire message. Encoding has to come first,
 * because it may set the description that ends the push text. The token, application id and
 * password, single receiver and platform push flag stay in the value and are not written to the
 * request.
 */
#include "im/message/SVSaveMessage.h"

#include "im/message/ChatMessageCoder.h"
#include "platform/runtime/storage/UserDefaults.h"

namespace {

// A missing record or entry gives an empty name, so the push text then starts with the colon.
std::string storedUserName() {
  const rt::Json record = rt::UserDefaults::standard().dictionaryForKey(SVSaveMessage::kUserRecordKey);
  if (!record.is_object()) return "";
  auto it = record.find("username");
  if (it == record.end()) return "";
  // A name stored as a number is written out as text: 42 becomes "42".
  return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

rt::Result<SVSaveMessage> SVSaveMessage::fromChatModel(SVChatMessaegModel& model) {
  auto content = ChatMessageCoder::encode(model);
  if (!content.ok()) return content.status();
  SVSaveMessage save;
  // Group id 0 marks a message to named receivers. toUserID below still comes from the model's
  // acceptors, so it can be set for a group too.
  if (model.groupID == 0) save.acceptors = model.acceptors;
  save.groupID = model.groupID;
  save.groupType = model.groupType;
  save.fromAppID = model.fromAppID;
  save.toAppID = model.toAppID;
  save.messageType = model.messageType;
  save.version = model.version;
  save.fromUserID = model.fromUserID;
  save.fromTerminalType = model.fromTerminalType;
  save.needPushMessage = model.needPushMessage;
  save.needPushToAPNS = model.needPushToAPNS;
  save.invalidateTime = model.invalidateTime;
  save.token = model.token;
  save.toUserID = model.toUserID();
  save.appID = model.appID;
  save.appPWD = model.appPWD;
  save.uniqueID = model.uniqueID;
  save.SendToSelf = model.SendToSelf;
  save.messageContent = std::move(*content);
  save.strApnsString = storedUserName() + ":\r\n" + model.description;
  return save;
}

wire::saveMessageReq SVSaveMessage::toRequest() const {
  wire::saveMessageReq req;
  for (uint32_t acceptor : acceptors) req.add_dwacceptors(acceptor);
  req.set_dwgroupid(static_cast<uint32_t>(groupID));
  req.set_cgrouptype(static_cast<uint32_t>(groupType));
  req.set_dwfromappid(static_cast<uint32_t>(fromAppID));
  req.set_dwtoappid(static_cast<uint32_t>(toAppID));
  req.set_dwsenderuserid(static_cast<uint32_t>(fromUserID));
  req.set_csendertermtype(static_cast<uint32_t>(fromTerminalType));
  req.set_cneedpushmessage(static_cast<uint32_t>(needPushMessage));
  req.set_strapnsstring(strApnsString);
  // The fraction is dropped. The lifetime must lie between 0 and 4,294,967,295 seconds for this
  // conversion to be defined; the default 604800 fits.
  req.set_dwinvalidtime(static_cast<uint32_t>(invalidateTime));
  req.set_cneedsend2myself(1);
  req.set_ddwid64(uniqueID);
  req.set_dwmessagetype(static_cast<uint32_t>(messageType));
  req.set_bytesmessagecontent(messageContent);
  req.set_cmessageversion(static_cast<uint32_t>(version));
  return req;
}

// The schema as a whole: which messages each file holds, their required
// fields, the reserved pair that closes them, and the required-field test at
// every depth.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "proto/ApnsServer.pb.h"
#include "proto/FileUpload.pb.h"
#include "proto/Filedownload.pb.h"
#include "proto/Getserverlistproto.pb.h"
#include "proto/Login.pb.h"
#include "proto/MessageStore.pb.h"
#include "proto/MsgContent.pb.h"
#include "proto/Msgpush.pb.h"
#include "proto/ServiceEnter.pb.h"
#include "proto/SessionCheck.pb.h"
#include "proto/Tcpconn.pb.h"
#include "proto/WireMessage.h"

namespace {

namespace pb = google::protobuf;
using wire::WireMessage;

// Every message of the schema with its required fields, file by file.
const std::map<std::string, std::map<std::string, std::set<std::string>>> kSchema = {
    {"Login.proto",
     {{"loginReq", {"dwclientId", "strclientSecret", "strgrantType", "strusername", "bytespassword", "strscope"}},
      {"loginAck", {"dwresult"}},
      {"refreshTokenReq", {"strgrantType", "dwclientId", "strclientSecret", "strrefreshToken"}},
      {"refreshTokenAck", {"dwresult"}}}},
    {"SessionCheck.proto",
     {{"sessionCheckReq", {"dwclientid", "stropenid", "straccesstoken", "strscope", "dwtermtype"}},
      {"sessionCheckAck", {"dwresult"}},
      {"tokenCheckReq", {"dwclientid", "stropenid", "straccesstoken", "strscope"}},
      {"tokenCheckAck", {"dwresult"}}}},
    {"FileUpload.proto",
     {{"uploadFileReq", {"dwsubcmd"}},
      {"UploadFileHeadReq",
       {"ddwfilesize", "strmd5", "dwfromuserid", "dwtouserid", "dwfileverifycode", "dwtoappid",
        "cneedcreatesubdir", "cneedcache", "strbusinessname"}},
      {"UploadFileBlockReq", {"bytesfileblock", "ccompress"}},
      {"UploadFileFinishReq", {}},
      {"UploadFileAck", {"dwresult"}}}},
    {"Filedownload.proto",
     {{"FileTaskDownLoadRequest",
       {"strfilekey", "ctermtype", "cfiletype", "dwfromuserid", "dwtouserid", "ddwbeginfileindex", "dwtoappid",
        "chascreatesubdir", "strbusinessname"}},
      {"FileTaskDownLoadResponse", {"dwresult"}},
      {"FileTaskDownLoadTrans", {"dwflag", "cencrypttype", "bytesfileblock"}},
      {"InnerImageZoomRequest", {"dwwidth", "dwlength", "strsrcfilepath", "strzoomimagepath"}},
      {"InnerImageZoomResponse", {"dwresult"}}}},
    {"Getserverlistproto.proto", {{"getServerListReq", {}}, {"getServerListAck", {"dwresult"}}}},
    {"ServiceEnter.proto", {{"ServiceEnterReq", {}}, {"serverinfo", {"strkey"}}, {"ServiceEnterAck", {}}}},
    {"Tcpconn.proto",
     {{"userStatusInfo", {"cstatus"}},
      {"changeStatusReq", {"newstatus"}},
      {"changeStatusAck", {"dwresult"}},
      {"queryStatusReq", {}},
      {"queryStatusAck", {"dwresult"}}}},
    {"ApnsServer.proto",
     {{"AppleUserReportDeviceTokenReq", {"strDeviceToken"}},
      {"AppleUserReportDeviceTokenAck", {"dwresult"}},
      {"ApnsMsgReq", {"number", "userId", "userType"}},
      {"ApnsMsgAck", {"cResult"}},
      {"ApnsMsgNoReaderReq", {"number"}},
      {"ApnsMsgNoReaderAck", {"cResult"}},
      {"ApnsMsgSelfReq", {"number"}},
      {"ApnsMsgSelfAck", {"cResult"}},
      {"SelectMsgSelfReq", {}},
      {"SelectMsgSelfAck", {"cResult"}},
      {"SelectApnsStatusReq", {"userId", "userType"}},
      {"SelectApnsStatusAck", {"cResult", "status"}}}},
    {"MsgContent.proto",
     {{"KelpaMsgContent", {"contentType", "messageData"}},
      {"TextInfo", {}},
      {"MediaInfo", {}},
      {"ArticleList", {}},
      {"Articles", {}},
      {"Location", {}},
      {"MusicInfo", {}},
      {"LinkInfo", {}},
      {"Event", {}},
      {"Card", {}},
      {"WorkNotice", {}},
      {"Tessko", {"userId", "type", "mediaInfo"}},
      {"Butt", {"title"}}}},
    {"Msgpush.proto",
     {{"pushMessageReq", {"dwfromappid", "dwtoappid", "dwmessagetype", "dwcreatetime"}},
      {"pushMessageServer2ServerReq", {"req", "cneedsend2Myself"}}}},
    {"MessageStore.proto",
     {{"saveMessageReq", {"dwfromappid", "dwtoappid", "cneedpushmessage", "cneedsend2Myself", "dwmessagetype"}},
      {"saveMessageAck", {"dwresult"}},
      {"changeMessageStatusReq", {"status"}},
      {"changeMessageStatusAck", {"dwresult"}},
      {"getMessageReq", {"dwbeginindex", "dwmaxcount", "cneedreadedmsg"}},
      {"getMessageAck", {"dwresult"}},
      {"messageContent", {"strmessageid", "dwmessagetype", "createtime"}},
      {"getGroupMessageReq", {"dwappid", "dwgroupid", "cgrouptype", "strbeginmessageid", "dwmaxcount"}},
      {"getGroupMessageAck", {"dwresult"}},
      {"RedisKey", {"dwuserid", "deletetime"}},
      {"uploadRedisKey", {}},
      {"messageAcceptor", {"dwuserid"}},
      {"messageInfo", {"dwfromappid", "dwtoappid", "cneedpushmessage", "dwmessagetype"}}}},
};

// Messages that do not end with the reserved pair.
const std::set<std::string> kWithoutReservedPair = {
    "KelpaMsgContent", "TextInfo", "MediaInfo", "ArticleList", "Articles", "Location", "MusicInfo",
    "LinkInfo", "Event", "Card", "WorkNotice", "Tessko", "Butt", "ApnsMsgReq", "ApnsMsgAck",
    "ApnsMsgNoReaderReq", "ApnsMsgNoReaderAck", "ApnsMsgSelfReq", "ApnsMsgSelfAck", "SelectMsgSelfReq",
    "SelectMsgSelfAck", "SelectApnsStatusReq", "SelectApnsStatusAck", "RedisKey", "uploadRedisKey"};

// The schema files, reached through one message of each (which also links
// the file's generated code in).
std::vector<const pb::FileDescriptor*> schemaFiles() {
  // The descriptors belong to the generated pool and live as long as the process, so plain
  // pointers can be handed out. A new schema file needs an entry here as well as in kSchema, since
  // the first test compares the two counts.
  return {wire::loginReq::descriptor()->file(),       wire::sessionCheckReq::descriptor()->file(),
          wire::uploadFileReq::descriptor()->file(),  wire::FileTaskDownLoadRequest::descriptor()->file(),
          wire::getServerListAck::descriptor()->file(), wire::ServiceEnterReq::descriptor()->file(),
          wire::changeStatusReq::descriptor()->file(), wire::ApnsMsgReq::descriptor()->file(),
          wire::KelpaMsgContent::descriptor()->file(), wire::pushMessageReq::descriptor()->file(),
          wire::saveMessageReq::descriptor()->file()};
}

std::vector<const pb::Descriptor*> allMessages() {
  std::vector<const pb::Descriptor*> messages;
  for (const pb::FileDescriptor* fd : schemaFiles()) {
    // Only top-level messages are collected. A message declared inside another one would be
    // reached solely through the fields that use it.
    for (int i = 0; i < fd->message_type_count(); ++i) messages.push_back(fd->message_type(i));
  }
  return messages;
}

// Sets every field, one element per list, embedded messages filled in turn.
void fill(pb::Message& message) {
  // Works through reflection, so a new field is covered without changes here. The recursion ends
  // because the embedded messages do not lead back to a type that contains them; a
  // self-referencing message would recurse without end.
  const pb::Descriptor* d = message.GetDescriptor();
  const pb::Reflection* r = message.GetReflection();
  for (int i = 0; i < d->field_count(); ++i) {
    const pb::FieldDescriptor* f = d->field(i);
    const bool list = f->is_repeated();
    switch (f->cpp_type()) {
      case pb::FieldDescriptor::CPPTYPE_INT32:
        // Signed fields get a negative number, so the round trip also covers sign extension.
        // Unsigned fields get 7, and the double gets 0.5, which binary floating point holds
        // exactly.
        list ? r->AddInt32(&message, f, -7) : r->SetInt32(&message, f, -7);
        break;
      case pb::FieldDescriptor::CPPTYPE_UINT32:
        list ? r->AddUInt32(&message, f, 7) : r->SetUInt32(&message, f, 7);
        break;
      case pb::FieldDescriptor::CPPTYPE_INT64:
        list ? r->AddInt64(&message, f, -7) : r->SetInt64(&message, f, -7);
        break;
      case pb::FieldDescriptor::CPPTYPE_UINT64:
        list ? r->AddUInt64(&message, f, 7) : r->SetUInt64(&message, f, 7);
        break;
      case pb::FieldDescriptor::CPPTYPE_DOUBLE:
        list ? r->AddDouble(&message, f, 0.5) : r->SetDouble(&message, f, 0.5);
        break;
      // This case covers bytes fields too, because protobuf uses the same C++ type for string and
      // bytes.
      case pb::FieldDescriptor::CPPTYPE_STRING:
        list ? r->AddString(&message, f, "s") : r->SetString(&message, f, "s");
        break;
      case pb::FieldDescriptor::CPPTYPE_MESSAGE:
        // Both calls return a child owned by the message. Adding creates the single list element
        // that clearAt later looks up at index 0.
        fill(list ? *r->AddMessage(&message, f) : *r->MutableMessage(&message, f));
        break;
      default:
        // Bool, enum and float fields would end up here. The failure is recorded but does not stop
        // the loop, so the remaining fields are still filled.
        ADD_FAILURE() << f->full_name() << " has a type the wire schema does not use";
    }
  }
}

// Where a required field sits: the embedded messages leading to it (list
// fields through their first element), then the field.
using FieldPath = std::vector<const pb::FieldDescriptor*>;

// Walks the message type and appends to out one path for each required field below it. For
// uploadRedisKey the list itself is not required, but its elements are checked, so the paths are
// keys.dwuserid and keys.deletetime. As in fill, the recursion relies on types that do not contain
// themselves.
void collectRequired(const pb::Descriptor* d, FieldPath prefix, std::vector<FieldPath>& out) {
  for (int i = 0; i < d->field_count(); ++i) {
    const pb::FieldDescriptor* f = d->field(i);
    // Each field extends its own copy of the prefix, so neighbouring fields do not end up in each
    // other's paths.
    FieldPath path = prefix;
    path.push_back(f);
    if (f->is_required()) out.push_back(path);
    // Optional and repeated messages are entered as well as required ones, because a present
    // message must be complete whether or not it had to be there. A required message gives its own
    // path first and then those of its fields.
    if (f->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE) collectRequired(f->message_type(), path, out);
  }
}

// Gives names such as "pushMessageServer2ServerReq.req.dwcreatetime" for failure messages. The
// path must hold at least one field, which is true of those from collectRequired.
std::string describe(const FieldPath& path) {
  std::string text = path.front()->containing_type()->name();
  for (const auto* f : path) text += "." + f->name();
  return text;
}

// Removes the field at the end of the path and leaves the rest of the message as it was. Expects a
// message that fill has completed, since a list on the way must already have an element 0.
void clearAt(pb::Message& root, const FieldPath& path) {
  pb::Message* message = &root;
  // Stops one short of the end: the earlier entries are messages to step into, and the last one is
  // the field to clear. Reflection is fetched again at each step because the message type changes.
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const pb::FieldDescriptor* f = path[i];
    message = f->is_repeated() ? message->GetReflection()->MutableRepeatedMessage(message, f, 0)
                               : message->GetReflection()->MutableMessage(message, f);
  }
  message->GetReflection()->ClearField(message, path.back());
}

TEST(SchemaTest, EachFileHoldsItsMessagesWithTheirRequiredFields) {
  std::set<std::string> files;
  for (const pb::FileDescriptor* fd : schemaFiles()) files.insert(fd->name());
  // Equal counts together with the lookup by name below rule out a file that is in only one of the
  // two lists.
  EXPECT_EQ(files.size(), kSchema.size());

  for (const auto& [file, messages] : kSchema) {
    // The generated pool knows only files whose code is linked into the test; schemaFiles makes
    // sure of that by using a message from each.
    const pb::FileDescriptor* fd = pb::DescriptorPool::generated_pool()->FindFileByName(file);
    ASSERT_NE(fd, nullptr) << file;
    // Required fields and has-accessors for plain numbers come from proto2, and the other wire
    // tests depend on both.
    EXPECT_EQ(fd->syntax(), pb::FileDescriptor::SYNTAX_PROTO2) << file;
    EXPECT_EQ(fd->extension_count(), 0) << file;

    std::map<std::string, std::set<std::string>> actual;
    for (int i = 0; i < fd->message_type_count(); ++i) {
      const pb::Descriptor* d = fd->message_type(i);
      // The entry is created before the fields are examined, so a message without required fields
      // still appears with an empty set, as kSchema lists it.
      auto& required = actual[d->name()];
      for (int j = 0; j < d->field_count(); ++j) {
        const pb::FieldDescriptor* f = d->field(j);
        if (f->is_required()) required.insert(f->name());
        // Unpacked lists repeat the tag for each element, and a packed option would change the
        // bytes that are sent. Without declared defaults, an unset field reads as zero or empty.
        EXPECT_FALSE(f->is_packed()) << f->full_name();
        EXPECT_FALSE(f->has_default_value()) << f->full_name();
      }
    }
    // Comparing whole maps catches messages and required fields that are extra as well as those
    // that are missing.
    EXPECT_EQ(actual, messages) << file;
  }
}

TEST(SchemaTest, ReservedPairClosesEveryMessageButTheListedOnes) {
  for (const pb::Descriptor* d : allMessages()) {
    const pb::FieldDescriptor* numbers = d->FindFieldByName("dwObligateField");
    const pb::FieldDescriptor* texts = d->FindFieldByName("strObligateField");
    // A listed message must have neither of the two fields. One that gains the pair has to leave
    // the list, or this check fails.
    if (kWithoutReservedPair.count(d->name())) {
      EXPECT_TRUE(numbers == nullptr && texts == nullptr) << d->name();
      continue;
    }
    ASSERT_TRUE(numbers != nullptr && texts != nullptr) << d->name();
    // The numbers are int32, so a negative entry takes ten bytes even where the message's other
    // numbers are uint32.
    EXPECT_TRUE(numbers->is_repeated() && numbers->type() == pb::FieldDescriptor::TYPE_INT32) << d->name();
    EXPECT_TRUE(texts->is_repeated() && texts->type() == pb::FieldDescriptor::TYPE_STRING) << d->name();

    // saveMessageAck keeps its creation time (11) after the pair.
    int highest = 0;
    for (int i = 0; i < d->field_count(); ++i) {
      const pb::FieldDescriptor* f = d->field(i);
      // The pair itself is left out, since its position is what is being tested. Field 11 of
      // saveMessageAck is left out too; counting it would demand 12 and 13 for a pair that sits at
      // 4 and 5.
      if (f != numbers && f != texts && !(d->name() == "saveMessageAck" && f->number() == 11)) {
        highest = std::max(highest, f->number());
      }
    }
    // The pair must follow the highest other number directly. In pushMessageReq that is 12, so the
    // numbers are field 13 and the texts field 14. A field added after the pair therefore fails
    // here unless it gets an exception like the one above.
    EXPECT_EQ(numbers->number(), highest + 1) << d->name();
    EXPECT_EQ(texts->number(), highest + 2) << d->name();
  }
}

TEST(SchemaTest, EveryRequiredFieldAtAnyDepthIsNeededToEncodeAndToDecode) {
  for (const pb::Descriptor* d : allMessages()) {
    // The prototype is a shared default instance that is not to be changed. New() returns a fresh
    // message of the same class, which the caller must delete, hence the unique_ptr.
    const pb::Message* prototype = pb::MessageFactory::generated_factory()->GetPrototype(d);
    std::unique_ptr<pb::Message> full(prototype->New());
    fill(*full);

    auto encoded = WireMessage::encode(*full);
    // The complete message has to pass in both directions first. Otherwise a failure after a field
    // is cleared would not show that this field was the cause.
    ASSERT_TRUE(encoded.ok()) << d->name();
    std::unique_ptr<pb::Message> decoded(prototype->New());
    ASSERT_TRUE(WireMessage::decodeInto(*encoded, *decoded).ok()) << d->name();
    // Compares field by field through descriptors, which works without knowing the concrete
    // message class.
    EXPECT_TRUE(pb::util::MessageDifferencer::Equals(*full, *decoded)) << d->name();

    std::vector<FieldPath> required;
    collectRequired(d, {}, required);
    for (const FieldPath& path : required) {
      std::unique_ptr<pb::Message> partial(prototype->New());
      // Each path starts from a new copy of the full message, so exactly one required field is
      // missing at a time and the error can be traced to it.
      partial->CopyFrom(*full);
      clearAt(*partial, path);
      EXPECT_EQ(WireMessage::encode(*partial).status().message(), "UninitializedMessage") << describe(path);

      // Decoding goes into a new message, so no field left from an earlier round can stand in for
      // the cleared one.
      std::unique_ptr<pb::Message> received(prototype->New());
      // WireMessage::encode has just refused this message, so the bytes come from protobuf's
      // partial serialization, which skips the required-field test. That way the decoder's own
      // test is exercised.
      EXPECT_EQ(WireMessage::decodeInto(partial->SerializePartialAsString(), *received).message(),
                "UninitializedMessage")
          << describe(path);
    }
  }
}

}  // namespace

/*
 * Answers what differs between conversation kinds from two values fixed at construction: the kind
 * and the record that recordOf picks for it. The title, icons, data operation and details page
 * each come from a switch on that kind, so a new kind has to be considered in every one of them.
 * Fields are read through dictionaryOf, which lets a null record read as empty text. configure
 * writes into the caller's operation at once, while detailsPage returns a function to be run later
 * on the page's inputs.
 */
#include "chat/screens/conversation/ConversationTarget.h"

#include "chat/pipeline/SVChatDataOperation.h"
#include "foundation/helpers/NSStringValidateNSString.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/manager/RelationReads.h"
#include "relations/model/SVDiscussionMember.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelPublic.h"

namespace {

rt::Json dictionaryOf(const std::shared_ptr<ModelObject>& record) {
  return record ? record->toDictionary() : rt::Json::object();
}

// The name when usable, else the id.
std::string nameOrId(const std::shared_ptr<ModelObject>& record, const char* name, const char* id) {
  // The dictionary is held in a local because value may refer into it and is read again below.
  const rt::Json dict = dictionaryOf(record);
  const rt::Json& value = rt::valueForKey(dict, name);
  if (NSStringValidateNSString::isAvailableNSString(value)) return rt::stringValue(value);
  return rt::stringValue(rt::valueForKey(dict, id));
}

// The record as the details page takes it: the relation model itself, or one
// made from its fields when the opener handed a plain model.
std::shared_ptr<SVModel> asRecord(const std::shared_ptr<ModelObject>& record) {
  if (!record) return nullptr;
  // A record that is already an SVModel is shared, not copied, so the details page works on the
  // same object that record() returns.
  if (auto model = std::dynamic_pointer_cast<SVModel>(record)) return model;
  return SVModel::createWithDictionary(record->toDictionary());
}

// Reads only the input that belongs to the conversation's own kind; records set for other kinds
// are ignored.
std::shared_ptr<ModelObject> recordOf(const ConversationScreenInputs& inputs) {
  switch (inputs.chatType) {
    case ConversationKind::Person:
      return inputs.toUserInfo;
    case ConversationKind::Group:
      return inputs.toGroupInfo;
    case ConversationKind::Discussion:
      return inputs.toDiscussInfo;
    case ConversationKind::Class:
      return inputs.toClassInfo;
    case ConversationKind::ServiceAccount:
    case ConversationKind::SubscriptionAccount:
      return inputs.publicModel;
    default:
      return nullptr;
  }
}

}  // namespace

ConversationTarget::ConversationTarget(const ConversationScreenInputs& inputs)
    : kind_(inputs.chatType), record_(recordOf(inputs)) {}

std::string ConversationTarget::text(const char* key) const {
  return rt::stringValue(rt::valueForKey(dictionaryOf(record_), key));
}

// For kinds that carry a record, a null one still gives a title, holding "", so nullopt does not
// tell a caller that the record is missing.
std::optional<std::string> ConversationTarget::title() const {
  switch (kind_) {
    case ConversationKind::Person:
      return nameOrId(record_, "userName", "userId");
    case ConversationKind::Group:
      return nameOrId(record_, "groupName", "groupId");
    case ConversationKind::Class:
      return nameOrId(record_, "className", "classId");
    case ConversationKind::ServiceAccount:
    case ConversationKind::SubscriptionAccount:
      return nameOrId(record_, "publicName", "publicId");
    case ConversationKind::MobileBroadcast:
      return std::string("移动广播");
    case ConversationKind::CampusNotice:
      return std::string("校园公告");
    default:
      return std::nullopt;
  }
}

std::optional<ConversationTarget::Icons> ConversationTarget::rightButtonIcons() const {
  // Icons holds bare pointers, which stay valid in the returned copy because they point at string
  // literals.
  static constexpr Icons person{"gerenliaotian_icon@2x", "gerenliaotian2_icon@2x"};
  static constexpr Icons group{"qunzuliaotian_icon@2x", "qunzuliaotian2_icon@2x"};
  switch (kind_) {
    case ConversationKind::Person:
    case ConversationKind::ServiceAccount:
    case ConversationKind::SubscriptionAccount:
      return person;
    case ConversationKind::Group:
    case ConversationKind::Discussion:
    case ConversationKind::Class:
      return group;
    default:
      return std::nullopt;
  }
}

// Writes only the record field of this kind and leaves the operation's other record fields as they
// were.
void ConversationTarget::configure(SVChatDataOperation& operation) const {
  operation.type = 0;
  operation.m_type = 0;
  switch (kind_) {
    case ConversationKind::Person:
      operation.toUserInfo = record_;
      operation.m_type = 1001;
      break;
    case ConversationKind::Group:
      operation.toGroupInfo = record_;
      operation.m_type = 1001;
      break;
    case ConversationKind::Discussion:
      operation.toDiscussInfo = record_;
      operation.m_type = 1001;
      break;
    case ConversationKind::Class:
      operation.toClassInfo = record_;
      operation.m_type = 1001;
      break;
    case ConversationKind::ServiceAccount:
      // Both account kinds share toPublicInfo; the message type sets them apart, 1004 here and
      // 1005 below.
      operation.toPublicInfo = record_;
      operation.m_type = 1004;
      break;
    case ConversationKind::SubscriptionAccount:
      operation.toPublicInfo = record_;
      operation.m_type = 1005;
      break;
    case ConversationKind::MobileBroadcast:
      operation.m_type = 1009;
      break;
    case ConversationKind::CampusNotice:
      operation.m_type = 1008;
      break;
    default:
      operation.type = -1;  // no kind: nothing is loaded
      break;
  }
  // type serves as a marker until here: it starts at 0, and only the default case changes it, to
  // -1. A group therefore leaves with its wire number and m_type 1001, while no kind leaves with
  // -1 and m_type 0. Assigning without the check would overwrite the -1 that stops loading.
  if (operation.type == 0) operation.type = toWire(kind_);
}

// Each fill captures its data by value, so it can run after this object is gone. Member lists are
// looked up here, when the page is asked for, not when fill runs.
std::optional<ConversationTarget::DetailsPage> ConversationTarget::detailsPage() const {
  DetailsPage page;
  switch (kind_) {
    case ConversationKind::Person:
      page.fill = [user = asRecord(record_)](InformationScreenInputs& inputs) {
        inputs.type = InformationScreenInputs::kFriendChatPage;
        inputs.model = user;
      };
      break;
    case ConversationKind::Group: {
      // The list number must go with the id: 1 with a groupId here, 4 with a classId in the class
      // case.
      auto members = relations::RelationReads::listMembers(text("groupId"), 1);
      page.fill = [group = asRecord(record_), members](InformationScreenInputs& inputs) {
        inputs.type = InformationScreenInputs::kGroupChatPage;
        inputs.groupInfo = group;
        inputs.friends = members;
      };
      break;
    }
    case ConversationKind::Discussion: {
      // A discussion's id is also stored under "groupId", but its members come from a separate
      // lookup.
      auto members = relations::RelationReads::discussionMembers(text("groupId"));
      page.fill = [discussion = asRecord(record_), members](InformationScreenInputs& inputs) {
        inputs.type = InformationScreenInputs::kDiscussionChatPage;
        inputs.discussion = discussion;
        inputs.members = members;
      };
      break;
    }
    case ConversationKind::Class: {
      auto members = relations::RelationReads::listMembers(text("classId"), 4);
      page.fill = [schoolClass = asRecord(record_), members](InformationScreenInputs& inputs) {
        inputs.type = InformationScreenInputs::kClassChatPage;
        inputs.classInfo = schoolClass;
        inputs.friends = members;
      };
      break;
    }
    case ConversationKind::ServiceAccount:
    case ConversationKind::SubscriptionAccount:
      // Only accounts set a page title; the other pages leave it empty. Both account kinds fill
      // the same model field as a friend does, so inputs.type is what distinguishes them.
      page.title = text("publicName");
      page.fill = [account = asRecord(record_)](InformationScreenInputs& inputs) {
        inputs.type = InformationScreenInputs::kPublicAccountPage;
        inputs.model = account;
      };
      break;
    default:
      return std::nullopt;
  }
  return page;
}

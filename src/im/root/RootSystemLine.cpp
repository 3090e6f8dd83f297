/*
 * Turns a JSON notice about groups, classes, discussions or friends into a system line for a chat,
 * plus any notifications the app should post with it. The notice's code selects the wording and
 * its group type the variant; the finished text then goes into a text message model addressed to
 * the right conversation. A single value, lineType, links the two halves: while it stays at -1
 * there is no line, and the postings are dropped with it.
 */
#include "im/root/RootSystemLine.h"

#include <cmath>

#include "platform/runtime/values/JsonValue.h"

namespace {

struct User {
  std::string userId;
  std::string userName;
};

// A missing list or an index past its end gives a user with empty id and name, so the wordings can
// be built without further checks.
User userAt(const rt::Json& users, std::size_t index) {
  if (!users.is_array() || users.size() <= index) return {};
  const auto& record = users[index];
  return {rt::stringValue(rt::valueForKey(record, "userId")), rt::stringValue(rt::valueForKey(record, "userName"))};
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The wordings of one event for a class (4), a group (1) and a discussion (2).
struct Wording {
  std::string forClass;
  std::string forGroup;
  std::string forDiscussion;
};

// Picks the wording of the group type into `text`; the line's group type, or
// -1 (no line) for a type the event does not know.
int byGroupType(int qunType, const Wording& wording, std::string& text) {
  // For an unknown type the text is left as it was, and the -1 makes lineForNotice return nothing.
  switch (qunType) {
    case 4:
      text = wording.forClass;
      return 4;
    case 1:
      text = wording.forGroup;
      return 1;
    case 2:
      text = wording.forDiscussion;
      return 2;
    default:
      return -1;
  }
}

}  // namespace

std::optional<RootSystemLine::Line> RootSystemLine::lineForNotice(const rt::Json& notice,
                                                                      const std::string& currentUserId) {
  if (!notice.is_object()) return std::nullopt;
  const rt::Json& desc = rt::valueForKey(notice, "msgDesc");
  const rt::Json& optUsers = rt::valueForKey(notice, "optUsers");
  const rt::Json& reoptUsers = rt::valueForKey(notice, "reoptUsers");
  const User op = userAt(optUsers, 0);
  const User target = userAt(reoptUsers, 0);
  // The user's own actions give no line. Without the check for an empty current id, a notice that
  // names no operator would compare equal to it and be lost.
  if (!currentUserId.empty() && op.userId == currentUserId) return std::nullopt;

  const int code = rt::intValue(rt::valueForKey(notice, "msgType"));
  const int qunType = rt::intValue(rt::valueForKey(desc, "qunType"));
  const std::string qunName = rt::stringValue(rt::valueForKey(desc, "qunName"));
  // Looks at the first affected user only; the discussion invitation goes through the whole list
  // with nameOrYou instead.
  const bool targetIsMe = !currentUserId.empty() && target.userId == currentUserId;
  auto nameOrYou = [&](const User& user) {
    return !currentUserId.empty() && user.userId == currentUserId ? std::string(kYou) : user.userName;
  };

  Line line;
  std::string text;
  // Zero cannot mean "no line", because the friend line of code 502 uses it as its group type.
  int lineType = -1;  // -1: no line
  switch (code) {
    case 102: {
      // A rename is reported for groups and discussions only; a class (4) produces neither line
      // nor posting.
      if (qunType != 1 && qunType != 2) break;
      const bool group = qunType == 1;
      const std::string kind = group ? "群" : "讨论组";
      // Without an operator name the sentence is put in the passive, so it does not begin with a
      // gap.
      text = op.userName.empty() ? kind + "名字修改为" + quoted(qunName)
                                 : op.userName + "修改" + kind + "名字为" + quoted(qunName);
      lineType = qunType;
      // The discussion's id travels with the name, so only its own screen retitles.
      if (!group && op.userName.empty())
        line.postings.push_back({"changeDiscussName",
                                 {{"name", qunName}, {"qunId", rt::stringValue(rt::valueForKey(desc, "qunId"))}}});
      // Here qunId is a number, while changeDiscussName carries it as a string; observers must
      // read each in its own form.
      line.postings.push_back({"Modify_GroupNmae",
                               {{"qunId", rt::longLongValue(rt::valueForKey(desc, "qunId"))},
                                {"sessionType", group ? "1" : "2"},
                                {"qunName", qunName}}});
      break;
    }
    case 105:
      if (qunType == 2) {
        // Joins everyone invited, with the current user shown as kYou: for Ann, the current user
        // and Bob the result is Ann, kYou and Bob with kNameSeparator between them.
        std::string invited;
        if (reoptUsers.is_array()) {
          for (std::size_t i = 0; i < reoptUsers.size(); ++i) {
            if (i > 0) invited += kNameSeparator;
            invited += nameOrYou(userAt(reoptUsers, i));
          }
        }
        text = op.userName + "邀请" + invited + "加入讨论组";
        lineType = 2;
      } else if (qunType == 1) {
        // In a group, the current user reads who approved the request, while others read only that
        // the member joined. A class type matches neither branch and gives no line.
        text = targetIsMe ? op.userName + "同意" + kYou + "加入该群" : target.userName + "已加入该群";
        lineType = 1;
      }
      break;
    case 106:
      // The braces fill Wording by position, so the order class, group, discussion must be kept.
      lineType = byGroupType(qunType, {op.userName + "已退出该班级", op.userName + "已退出该群",
                                       op.userName + "已退出了该讨论组"}, text);
      break;
    case 107: {
      const std::string who = op.userName + "将" + nameOrYou(target);
      lineType = byGroupType(qunType, {who + "移出了班", who + "移出了群", who + "移出了讨论组"}, text);
      break;
    }
    case 108:
      lineType = byGroupType(qunType, {"该班级已被解散", "该群已被解散", "该讨论组已被解散"}, text);
      break;
    case 403:
      // Codes 403 to 406 concern classes only: the line type is fixed at 4 and qunType is not
      // consulted.
      text = op.userName + "同意" + target.userName + "加入了班";
      lineType = 4;
      break;
    case 404:
      text = op.userName + "同意" + target.userName + "邀请加入了班";
      lineType = 4;
      break;
    case 405:
      text = op.userName + "退出了班";
      lineType = 4;
      break;
    case 406:
      text = op.userName + "把" + target.userName + "踢出了班级";
      lineType = 4;
      break;
    case 502:
      text = op.userName + "同意了你的好友申请，你们现在可以聊天了";
      lineType = 0;
      break;
    default:
      break;
  }
  if (lineType < 0) return std::nullopt;

  auto model = SVTextChatMessaegModel::create();
  model->contextType = -1;
  model->messageType = SVChatMessaegModel::kChatMessageType;
  model->content = text;
  model->groupType = lineType;
  // A friend line belongs to a person, so it carries the operator's id as sender and no group. The
  // others carry the group's id and sender 0, as no member wrote them.
  if (code == 502) {
    model->groupID = 0;
    model->fromUserID = rt::intValue(op.userId);
  } else {
    model->groupID = rt::intValue(rt::valueForKey(desc, "qunId"));
    model->fromUserID = 0;
  }
  // Drops the fraction, so 1000.75 is stored as 1000.
  model->setCreateTime(std::trunc(rt::doubleValue(rt::valueForKey(notice, "msgTime"))));
  model->setMessageID(rt::stringValue(rt::valueForKey(notice, "msgId")));
  line.model = std::move(model);
  return line;
}

/*
 * Maps comments and their replies between JSON and model fields. One key table per class serves
 * both initWithDictionary and toDictionary, so reading and writing cannot drift apart. Replies
 * stay raw JSON inside the comment until replies() turns them into models.
 */
#include "me/space/SVBlogCommet.h"

#include "foundation/model/SVFieldTable.h"

namespace {

// A new field needs a row here and a higher count in the table's type; reading and writing then
// both follow.
const SVFieldTable<SVBlogReplay, 7> kReplyKeys{{
    {"avatar", &SVBlogReplay::avatar},
    {"commentId", &SVBlogReplay::commentId},
    {"replyContent", &SVBlogReplay::replyContent},
    {"replyDate", &SVBlogReplay::replyDate},
    {"replyId", &SVBlogReplay::replyId},
    {"replyUserId", &SVBlogReplay::replyUserId},
    {"replyUserName", &SVBlogReplay::replyUserName},
}};

const SVFieldTable<SVBlogCommet, 7> kCommentKeys{{
    {"commentDate", &SVBlogCommet::commentDate},
    {"avatar", &SVBlogCommet::avatar},
    {"comContent", &SVBlogCommet::comContent},
    {"comUserId", &SVBlogCommet::comUserId},
    {"comUsername", &SVBlogCommet::comUsername},
    {"commentId", &SVBlogCommet::commentId},
    {"svReplys", &SVBlogCommet::svReplys},
}};

}  // namespace

void SVBlogReplay::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  svReadOwnKeys(*this, dict, kReplyKeys);
}

rt::Json SVBlogReplay::toDictionary() const { return svDictionaryWithBase<SVModel>(*this, kReplyKeys); }

void SVBlogCommet::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  svReadOwnKeys(*this, dict, kCommentKeys);
}

rt::Json SVBlogCommet::toDictionary() const { return svDictionaryWithBase<SVModel>(*this, kCommentKeys); }

// Builds new models on every call, so changing a returned reply does not change svReplys or what
// toDictionary writes.
std::vector<std::shared_ptr<SVBlogReplay>> SVBlogCommet::replies() const {
  std::vector<std::shared_ptr<SVBlogReplay>> out;
  if (!svReplys || !svReplys->is_array()) return out;
  for (const auto& element : *svReplys) {
    // Elements that are not objects are skipped, so the result can be shorter than svReplys and
    // its indexes may differ.
    if (element.is_object()) out.push_back(SVBlogReplay::createWithDictionary(element));
  }
  return out;
}

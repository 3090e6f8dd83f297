/*
 * Moves the outgoing models between their fields and dictionaries through the fzfields helpers,
 * key by key, so a key has to be changed in the reader and the writer together. The post and
 * delete models add their keys to the base dictionary, while the comment model starts from an
 * empty one. Two values are filled in when absent: the delete type on reading and the answered
 * author on writing.
 */
#include "friendzone/data/SVFZSendMsgModel.h"

#include "foundation/model/friendzone/FriendZoneFields.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/values/JsonValue.h"

void SVFZSendMsgModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  content = fzfields::text(dict, "content");
  type = fzfields::number(dict, "type");
  time = fzfields::number(dict, "time");
  resourceType = fzfields::number(dict, "resourceType");
  resourceUrl = fzfields::text(dict, "resourceUrl");
  thumbnail = fzfields::text(dict, "thumbnail");
  resourcePlayTime = fzfields::number(dict, "resourcePlayTime");
  resourceTitle = fzfields::text(dict, "resourceTitle");
  location = fzfields::text(dict, "location");
  share = fzfields::text(dict, "share");
  visible = fzfields::text(dict, "visible");
  resourceSize = fzfields::text(dict, "resourceSize");
  alert = fzfields::text(dict, "alert");
  schoolID = fzfields::text(dict, "schoolID");
  schoolName = fzfields::text(dict, "schoolName");
  messageID = fzfields::text(dict, "messageID");
  retryCount = fzfields::number(dict, "retryCount");
  const rt::Json& set = rt::valueForKey(dict, "upload");
  // Anything but an object counts as no upload set, which matches the test in toDictionary, so a
  // malformed value is dropped instead of being carried along.
  upload = set.is_object() ? set : rt::Json();
}

rt::Json SVFZSendMsgModel::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  fzfields::write(dict, "content", content);
  fzfields::write(dict, "type", type);
  fzfields::write(dict, "time", time);
  fzfields::write(dict, "resourceType", resourceType);
  fzfields::write(dict, "resourceUrl", resourceUrl);
  fzfields::write(dict, "thumbnail", thumbnail);
  fzfields::write(dict, "resourcePlayTime", resourcePlayTime);
  fzfields::write(dict, "resourceTitle", resourceTitle);
  fzfields::write(dict, "location", location);
  fzfields::write(dict, "share", share);
  fzfields::write(dict, "visible", visible);
  fzfields::write(dict, "resourceSize", resourceSize);
  fzfields::write(dict, "alert", alert);
  fzfields::write(dict, "schoolID", schoolID);
  fzfields::write(dict, "schoolName", schoolName);
  fzfields::write(dict, "messageID", messageID);
  if (upload.is_object()) dict["upload"] = upload;
  // Part of the dictionary form although it is never sent, so this form is not by itself the set
  // of request parameters.
  fzfields::write(dict, "retryCount", retryCount);
  return dict;
}

void SVFZCommentSendPramModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  parentID = fzfields::text(dict, "parentID");
  parentAuthorID = fzfields::number(dict, "parentAuthorID");
  time = fzfields::number(dict, "time");
  replyMessageID = fzfields::text(dict, "replyMessageID");
  replayAuthorID = fzfields::number(dict, "replyAuthorID");
  content = fzfields::text(dict, "content");
}

rt::Json SVFZCommentSendPramModel::toDictionary() const {
  // Starts empty instead of from SVModel::toDictionary(), so nothing the base class writes can
  // slip in among the comment's own keys.
  rt::Json dict = rt::Json::object();
  fzfields::write(dict, "parentID", parentID);
  fzfields::write(dict, "parentAuthorID", parentAuthorID);
  fzfields::write(dict, "time", time);
  fzfields::write(dict, "replyMessageID", replyMessageID);
  if (replayAuthorID) {
    dict["replyAuthorID"] = *replayAuthorID;
  } else {
    // A comment on the post itself answers nobody, and the key must still be there. User id "1234"
    // gives 1234, and with nobody signed in the text "0" gives 0. Reading such a dictionary back
    // sets replayAuthorID, so the empty state does not survive a round trip.
    dict["replyAuthorID"] = rt::longLongValue(rt::Json(CurrentUser::currentUserId().value_or("0")));
  }
  fzfields::write(dict, "content", content);
  return dict;
}

void SVFZDelMsgModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  messageID = fzfields::text(dict, "messageID");
  // A missing type means a post, so the field always has a value and toDictionary can write it
  // without a test.
  type = fzfields::number(dict, "type").value_or(1);
  parentID = fzfields::text(dict, "parentID");
  parentAuthorID = fzfields::number(dict, "parentAuthorID");
}

rt::Json SVFZDelMsgModel::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  fzfields::write(dict, "messageID", messageID);
  dict["type"] = type;
  fzfields::write(dict, "parentID", parentID);
  fzfields::write(dict, "parentAuthorID", parentAuthorID);
  return dict;
}

#pragma once

// What the friend zone sends:
//   SVFZSendMsgModel         a post: its text, its attachment (resource type
//                            1 pictures, 2 voice note, 4 link; the uploaded
//                            files' addresses joined with ",", or the link),
//                            and, while it waits, the local id of its task,
//                            its upload set and its task's retries left;
//   SVFZCommentSendPramModel a comment on a post, or the answer to a comment;
//   SVFZDelMsgModel          what to delete: a post (type 1) by its id, a
//                            comment (2) or praise (3) with its post and the
//                            post's author.
// Each reads its own keys and writes back the set ones. Plain models; one
// thread at a time.

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/model/SVModel.h"

class SVFZSendMsgModel : public SVModel {
 public:
  static std::shared_ptr<SVFZSendMsgModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVFZSendMsgModel>(dict);
  }
  std::string className() const override { return "SVFZSendMsgModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  std::optional<std::string> content;
  std::optional<long long> type;
  std::optional<long long> time;  // seconds since 1970, set when sent
  std::optional<long long> resourceType;
  std::optional<std::string> resourceUrl;
  std::optional<std::string> thumbnail;
  std::optional<long long> resourcePlayTime;
  std::optional<std::string> resourceTitle;
  std::optional<std::string> location;
  std::optional<std::string> share;
  std::optional<std::string> visible;
  std::optional<std::string> resourceSize;
  std::optional<std::string> alert;
  std::optional<std::string> schoolID;
  std::optional<std::string> schoolName;
  std::optional<std::string> messageID;  // the task's id while pending
  rt::Json upload;                       // the upload set's dictionary form, null when none
  std::optional<long long> retryCount;   // failures its task still allows; never sent
};

class SVFZCommentSendPramModel : public SVModel {
 public:
  std::string className() const override { return "SVFZCommentSendPramModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  // Exactly the six keys; "replyAuthorID" is the signed-in user when no
  // answered author is set.
  rt::Json toDictionary() const override;

  std::optional<std::string> parentID;
  std::optional<long long> parentAuthorID;
  std::optional<long long> time;
  std::optional<std::string> replyMessageID;
  std::optional<long long> replayAuthorID;  // "replyAuthorID"
  std::optional<std::string> content;
};

class SVFZDelMsgModel : public SVModel {
 public:
  std::string className() const override { return "SVFZDelMsgModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  std::optional<std::string> messageID;
  long long type = 1;
  std::optional<std::string> parentID;
  std::optional<long long> parentAuthorID;
};

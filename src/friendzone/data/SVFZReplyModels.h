#pragma once

// The friend-zone replies that carry more than an item:
//   SVFZCommentModel   "sendcomment": the comment, with the server's
//                      "sendTime" (milliseconds) that becomes its time;
//   SVFZPariseModel    "sendpraise": the praise, with "sendTime" as text;
//   SVFZQueryMsgModel  "querynewmsg": "existNewMsg" and the newest poster
//                      "userID".
// Plain models; one thread at a time.

#include <optional>
#include <string>

#include "foundation/model/friendzone/SVFZContentModel.h"

class SVFZCommentModel : public SVFZMsgModel {
 public:
  std::string className() const override { return "SVFZCommentModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  std::optional<long long> sendTime;
};

class SVFZPariseModel : public SVFZMsgModel {
 public:
  std::string className() const override { return "SVFZPariseModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  std::optional<std::string> sendTime;
};

class SVFZQueryMsgModel : public SVModel {
 public:
  std::string className() const override { return "SVFZQueryMsgModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  std::optional<std::string> existNewMsg;
  std::optional<long long> userID;
};

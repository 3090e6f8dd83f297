#pragma once

// SVCZTalkModel: one class-circle post, also a comment and the source post
// inside a forward. Every key is read as it comes (an absent key leaves the
// field unset) and written back under the same key, so a cached list
// survives its dictionary form. The helpers read the values the screens
// interpret: the id, the author, the creation time (milliseconds since 1970
// as text), pictures, voice note and the forwarded source.
//
// A plain model (shared); one thread at a time.

#include <memory>
#include <string>
#include <vector>

#include "foundation/model/SVModel.h"

class SVCZTalkModel : public SVModel {
 public:
  static std::shared_ptr<SVCZTalkModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVCZTalkModel>(dict);
  }
  std::string className() const override { return "SVCZTalkModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  // The post's id as a number (0 when unset).
  long long postId() const;
  long long authorId() const;
  // "createDate" as text ("" when unset).
  std::string createTime() const;
  // The same as a number of milliseconds: a malformed text reads as its
  // leading digits, or 0.
  long long createMillis() const;
  std::vector<std::string> pictureURLs() const;
  std::string audioURL() const;
  bool liked() const;
  long long likeCount() const;
  long long commentCount() const;
  long long forwardCount() const;
  // "origintid" with an integer value other than 0.
  bool isForward() const;
  // A post made from "Origint"; null when it is absent.
  std::shared_ptr<SVCZTalkModel> source() const;
  std::string text() const;

  SVField Id;
  SVField uid;
  SVField account;
  SVField avatar;
  SVField sex;
  SVField userRole;
  SVField schoolId;
  SVField schoolName;
  SVField txt;
  SVField createDate;
  SVField pictures;
  SVField Picture;
  SVField Audio;
  SVField Video;
  SVField IsLike;
  SVField Like;
  SVField mCount;
  SVField Count;
  SVField origintid;
  SVField Origint;
  SVField Content;
  SVField Type;
  SVField State;
  SVField Visible;
  SVField Censortime;
  SVField Dateline;
  SVField Ip;
};

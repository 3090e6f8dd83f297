#pragma once

// The property the friend-zone reply fuzzer checks, shared with the test that
// replays its corpus: a reply body goes through the request layer's analysis
// with the friend zone's envelope check, into the answer class of its
// request, and on into the display models the screens draw, as the data
// controllers hand it on. The first byte picks the request; the rest is the
// body:
//   0  a page of posts (501, 502, 706 or 707 by the byte's next bits): every
//      display model is a sent post, newest first, each listed comment or
//      praise id names a child it holds, and each child names the post;
//   1  the comments and praises of posts (533): the listed ids are held;
//   2  a sent comment (534), 3 a sent praise (530): the child of the post
//      the request named, of its kind;
//   4  a sent post (503): the post sent, as sent;
//   5  a class-circle list of posts (the list and a topic's posts), 6 its hot
//      topics, 7 a page of a post's comments, 8 one post (the new post, a
//      forward or a comment sent).
// Every model read survives its dictionary form (what it writes reads back
// the same), and a body the bounded JSON reader refuses is never read into a
// model. Nothing may crash or throw. Answers false on a broken property.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/model/friendzone/SVFZContentModel.h"
#include "friendzone/classcircle/SVCZCommentModel.h"
#include "friendzone/classcircle/SVCZRequestHandle.h"
#include "friendzone/classcircle/SVCZTalkModels.h"
#include "friendzone/classcircle/SVCZTopicModels.h"
#include "friendzone/data/SVFZParseController.h"
#include "friendzone/data/SVFZReplyModels.h"
#include "friendzone/data/SVFZRequestDataAn.h"
#include "friendzone/data/SVFZRequestHandle.h"
#include "friendzone/data/SVFZSendMsgModel.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/SVRequestDataAn.h"

namespace friendzone_fuzz {

// What a model writes reads back into a model that writes the same.
template <typename T>
bool survivesDictionary(const T& model) {
  const rt::Json written = model.toDictionary();
  auto again = SVModel::makeWithDictionary<T>(written);
  return again && again->toDictionary() == written;
}

// Every listed child id of a post (or of the holder of a page of children)
// names a child it holds.
inline bool listedChildrenHeld(const SVFZContentModel& post) {
  for (const auto& id : post.commentIDs) {
    if (!post.dicModels.contains(id)) return false;
  }
  for (const auto& id : post.praiseIDs) {
    if (!post.dicModels.contains(id)) return false;
  }
  return !post.praiseID || post.dicModels.contains(*post.praiseID);
}

// The post the comment and praise requests name, as the manager sends it.
inline rt::Json namedPost() {
  return SVFZContentModel::createWithDictionary({{"messageID", "p-1"}, {"userID", 7}, {"type", 1}})->toDictionary();
}

inline bool readPage(const RequestResult& read, std::size_t offered) {
  auto posts = read.objectAs<SVFZContentModels>();
  if (!posts) return !read.isObject();
  if (posts->count() > offered) return false;
  long long newer = 0;
  bool first = true;
  for (const auto& object : *posts) {
    auto post = std::dynamic_pointer_cast<SVFZContentModel>(object);
    if (!post || post->type.value_or(0) != SVFZMsgModel::kPost || post->State != SVFZContentModel::kStateSent) {
      return false;
    }
    const long long time = post->time.value_or(0);
    if (!first && time > newer) return false;
    first = false;
    newer = time;
    if (!listedChildrenHeld(*post)) return false;
    for (const auto& [id, child] : post->dicModels) {
      if (!child || child->parentID != post->messageID) return false;
    }
    if (!survivesDictionary(*post)) return false;
  }
  return true;
}

inline bool readChild(const RequestResult& read, long long kind) {
  auto child = read.objectAs<SVFZContentModel>();
  if (!child) return !read.isObject();
  return child->type == kind && child->parentID == "p-1" && survivesDictionary(*child);
}

inline bool readSentPost(const RequestResult& read) {
  if (!read.isObject()) return true;
  auto reply = read.objectAs<SVFZMsgModel>();
  if (!reply) return false;
  SVFZSendMsgModel sent;
  sent.content = "text";
  sent.messageID = "task-1";
  sent.time = 1700000000;
  auto post = SVFZParseController::parseSendMsgInfo(reply, sent);
  return post && post->type == SVFZMsgModel::kPost && post->State == SVFZContentModel::kStateSent &&
         post->content == sent.content && survivesDictionary(*post);
}

template <typename List, typename Item>
bool readClassList(const RequestResult& read, std::size_t offered) {
  auto list = read.objectAs<List>();
  if (!list) return !read.isObject();
  if (list->count() > offered) return false;
  for (const auto& object : *list) {
    auto item = std::dynamic_pointer_cast<Item>(object);
    if (!item || !survivesDictionary(*item)) return false;
  }
  return true;
}

inline bool readClassPost(const SVCZTalkModel& post) {
  // The values the screens interpret, read as they read them.
  (void)post.postId();
  (void)post.authorId();
  (void)post.createMillis();
  (void)post.pictureURLs();
  (void)post.audioURL();
  (void)post.likeCount();
  return survivesDictionary(post);
}

inline bool readReply(std::string_view input) {
  if (input.empty()) return true;
  const auto pick = static_cast<unsigned char>(input[0]);
  const std::string_view body = input.substr(1);
  const auto parsed = rt::readJson(body);
  // How many items the payload offers at most: a list model holds no more.
  std::size_t offered = 0;
  if (parsed.ok()) {
    const rt::Json& data = rt::valueForKey(*parsed, "data");
    offered = data.is_array() ? data.size() : 0;
  }
  using H = SVFZRequestHandle;
  const auto& fz = SVFZRequestDataAn::analyserClass();
  const auto& cz = SVCZRequestHandle::analyserClass();
  bool held = false;
  RequestResult read;
  try {
    switch (pick % 9) {
      case 0: {
        constexpr std::int32_t kPageTypes[] = {H::kGetNewMsg, H::kGetOldMsg, H::kGetUserNewMsg, H::kGetUserOldMsg};
        const std::int32_t type = kPageTypes[(pick / 9) % 4];
        read = SVRequestDataAn::dataAnalysisWithClass(AnswerClass::of<SVFZMsgModels>(), type, body, fz);
        read = SVFZParseController::parseInfo(read, nullptr, type);
        held = readPage(read, offered);
        break;
      }
      case 1: {
        read = SVRequestDataAn::dataAnalysisWithClass(AnswerClass::of<SVFZMsgModels>(), H::kGetRespMsg, body, fz);
        read = SVFZParseController::parseInfo(read, nullptr, H::kGetRespMsg);
        auto holder = read.objectAs<SVFZContentModel>();
        held = holder
                   ? listedChildrenHeld(*holder) && holder->dicModels.size() <= offered && survivesDictionary(*holder)
                   : !read.isObject();
        break;
      }
      case 2: {
        const rt::Json sent = {{"parentID", "p-1"}, {"parentAuthorID", 7}, {"content", "well done"}};
        const rt::Json userInfo = SVFZParseController::makeUserInfo(H::kSendComment, namedPost(), sent, namedPost());
        read = SVRequestDataAn::dataAnalysisWithClass(AnswerClass::of<SVFZCommentModel>(), H::kSendComment, body, fz);
        read = SVFZParseController::parseInfo(read, userInfo, H::kSendComment);
        held = readChild(read, SVFZMsgModel::kComment);
        break;
      }
      case 3: {
        const rt::Json userInfo = SVFZParseController::makeUserInfo(H::kSendPraise, nullptr, namedPost(), nullptr);
        read = SVRequestDataAn::dataAnalysisWithClass(AnswerClass::of<SVFZPariseModel>(), H::kSendPraise, body, fz);
        read = SVFZParseController::parseInfo(read, userInfo, H::kSendPraise);
        held = readChild(read, SVFZMsgModel::kPraise);
        break;
      }
      case 4:
        read = SVRequestDataAn::dataAnalysisWithClass(AnswerClass::of<SVFZMsgModel>(), H::kSendMsg, body, fz);
        held = readSentPost(read);
        break;
      case 5:
        read = SVRequestDataAn::dataAnalysisWithClass(AnswerClass::of<SVCZTalkModels>(), SVCZRequestHandle::kTalkList,
                                                      body, cz);
        held = readClassList<SVCZTalkModels, SVCZTalkModel>(read, offered);
        if (auto list = read.objectAs<SVCZTalkModels>()) {
          for (const auto& object : *list) {
            if (auto post = std::dynamic_pointer_cast<SVCZTalkModel>(object)) held = held && readClassPost(*post);
          }
        }
        break;
      case 6:
        read = SVRequestDataAn::dataAnalysisWithClass(AnswerClass::of<SVCZTopicModels>(), SVCZRequestHandle::kTopicList,
                                                      body, cz);
        held = readClassList<SVCZTopicModels, SVCZTopicModel>(read, offered);
        break;
      case 7: {
        read = SVRequestDataAn::dataAnalysisWithClass(AnswerClass::of<SVCZCommentModel>(),
                                                      SVCZRequestHandle::kCommentList, body, cz);
        auto page = read.objectAs<SVCZCommentModel>();
        held = !read.isObject() || (page && survivesDictionary(*page));
        if (page) {
          for (const auto& comment : page->comments()) held = held && comment && readClassPost(*comment);
        }
        break;
      }
      default: {
        read = SVRequestDataAn::dataAnalysisWithClass(AnswerClass::of<SVCZTalkModel>(), SVCZRequestHandle::kNewTalk,
                                                      body, cz);
        auto post = read.objectAs<SVCZTalkModel>();
        held = !read.isObject() || (post && readClassPost(*post));
        break;
      }
    }
  } catch (...) {
    return false;
  }
  // Nothing the bounded reader refuses becomes a model or a dictionary.
  if (!parsed.ok() && (read.isObject() || read.isDictionary())) return false;
  return held;
}

}  // namespace friendzone_fuzz

/*
 * Sends the requests of the space pages and turns their answers into models. Each doRequest method
 * tags its request with a type, and finishRequestDatas switches on that type to store the model,
 * cache it where a cache key exists, and tell the delegate. Profile and room info form one pair,
 * blog detail and blog comments another, tracked as bits in pairsSeen_. Errors and empty results
 * leave through failedRequestDatas, which also resets the pair concerned.
 */
#include "me/space/SVMSMeInfoDatasController.h"

#include "foundation/model/me/SVModelPhotos.h"
#include "foundation/model/profile/SVModelMeInfo.h"
#include "me/space/SVBlogCommet.h"
#include "me/space/SVModelRoomInfo.h"
#include "me/space/SVPohtoList.h"
#include "me/space/SVUserBlog.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/SVRequestConnection.h"

namespace {

// One bit per paired type, so that pairsSeen_ can hold the state of both pairs at once. Types
// outside a pair give 0.
constexpr unsigned bitOf(std::int32_t type) {
  switch (type) {
    case SVMSMeInfoDatasController::kMeInfo: return 1u;
    case SVMSMeInfoDatasController::kRoomInfo: return 2u;
    case SVMSMeInfoDatasController::kBlogDetail: return 4u;
    case SVMSMeInfoDatasController::kBlogComments: return 8u;
    default: return 0u;
  }
}

// Gives the mask of the whole pair a type belongs to: kRoomInfo has bit 2, 2 & 3 is not zero, so
// the mask is 3; kBlogComments has bit 8, which gives 12. Unpaired types give 0.
constexpr unsigned pairOf(std::int32_t type) {
  return bitOf(type) & 3u ? 3u : bitOf(type) & 12u ? 12u : 0u;
}

// Two absent values count as equal, which finishRequestDatas relies on when both lists are empty.
bool sameValue(const SVField& a, const SVField& b) { return a == b; }

// The reply's "data" object; an empty object when the reply has none.
rt::Json replyData(const rt::Json& reply) {
  if (!reply.is_object()) return rt::Json::object();
  auto data = reply.find("data");
  return data != reply.end() && data->is_object() ? *data : rt::Json::object();
}

// The count is checked first because count() - 1 would not be a valid index for an empty list.
// Absent also covers a last entry without a publish time.
SVField lastPublishTime(const SVModels* list) {
  if (!list || list->count() == 0) return std::nullopt;
  auto last = list->objectAtIndexAs<SVUserBlog>(list->count() - 1);
  return last ? last->publishTime : std::nullopt;
}

}  // namespace

void SVMSMeInfoDatasController::doRequestMeInfo(const std::string& userId) {
  const rt::Json params{{"userId", userId}};
  doPostRequest(params, AnswerClass::of<SVModelMeInfo>(), kMeInfo, params);
}

void SVMSMeInfoDatasController::doRquestMeRoomInfo(const std::string& userId) {
  const rt::Json params{{"userId", userId}};
  doPostRequest(params, AnswerClass::of<SVModelRoomInfo>(), kRoomInfo, params);
}

// The answer class must stay the one finishRequestDatas asks for with objectAs; with another, the
// page would come out null and the held list would stay unchanged.
void SVMSMeInfoDatasController::doRequestBlog(const rt::Json& params) {
  doPostRequest(params, AnswerClass::of<SVUserBlogs>(), kBlogList, params);
}

void SVMSMeInfoDatasController::doRequestBlogDetail(const rt::Json& params) {
  doPostRequest(params, AnswerClass::of<SVUserBlog>(), kBlogDetail, params);
}

void SVMSMeInfoDatasController::doRequestBlogComment(const rt::Json& params) {
  doPostRequest(params, AnswerClass::of<SVBlogCommets>(), kBlogComments, params);
}

// Asks for a plain dictionary because the album list sits inside "data"; finishRequestDatas
// unpacks it and builds the models.
void SVMSMeInfoDatasController::doRequestPhotoList(const rt::Json& params) {
  doGetRequest(params, AnswerClass::dictionary(), kAlbums, params);
}

void SVMSMeInfoDatasController::doReuqestPhoto(const rt::Json& params) {
  doGetRequest(params, AnswerClass::dictionary(), kPhotos, params);
}

void SVMSMeInfoDatasController::doRequestPublishCommet(const rt::Json& params) {
  doPostRequest(params, AnswerClass::dictionary(), kPublishComment, params);
}

void SVMSMeInfoDatasController::doRequestReplyCommet(const rt::Json& params) {
  doPostRequest(params, AnswerClass::dictionary(), kPublishReply, params);
}

void SVMSMeInfoDatasController::tell(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                                     const RequestResult& result) {
  if (auto listener = delegate()) listener->finishRequestDatas(request, userInfo, result);
}

// Answers true only for the half that arrives second, in whichever order. With kMeInfo first,
// pairsSeen_ holds 1 and the answer is false; kRoomInfo makes it 3, the answer is true and both
// bits are cleared, ready for the next load. The other pair's bits are left alone.
bool SVMSMeInfoDatasController::completesPair(std::int32_t type) {
  const unsigned pair = pairOf(type);
  if (!pair) return false;
  pairsSeen_ |= bitOf(type);
  if ((pairsSeen_ & pair) != pair) return false;
  pairsSeen_ &= ~pair;
  return true;
}

// Clears both halves, so a half that arrived before a failure cannot complete a pair with an
// answer from a later retry. For an unpaired type the mask is 0 and nothing changes.
void SVMSMeInfoDatasController::forgetPair(std::int32_t type) { pairsSeen_ &= ~pairOf(type); }

void SVMSMeInfoDatasController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                   const rt::Json& userInfo, const RequestResult& result) {
  if (result.isError()) {
    failedRequestDatas(request, userInfo, result.error());
    return;
  }
  // A result with nothing in it is handled as a failure without a status, so the cases below can
  // count on having content.
  if (result.isNothing()) {
    failedRequestDatas(request, userInfo, std::nullopt);
    return;
  }
  setDataSouces(result);
  const std::int32_t type = request ? request->type() : 0;
  switch (type) {
    case kMeInfo:
      modelMeInfo = result.objectAs<SVModelMeInfo>();
      saveDataToCache(kMeInfo);
      break;
    case kRoomInfo:
      modelRoomInfo = result.objectAs<SVModelRoomInfo>();
      saveDataToCache(kRoomInfo);
      break;
    case kBlogList: {
      bool more = true;
      if (auto page = result.objectAs<SVUserBlogs>()) {
        // A true "ReqType" means the page replaces the held blogs instead of extending them.
        // Clearing happens only once a page has been read, so an unusable answer does not empty
        // the list.
        if (rt::boolValue(userInfo.is_object() ? userInfo.value("ReqType", rt::Json()) : rt::Json()) && modelBlogs) {
          modelBlogs->items().clear();
        }
        // Both times must be taken before the merge; afterwards the held list would end with the
        // page's own last entry and the two would always match.
        const SVField heldLast = lastPublishTime(modelBlogs.get());
        const SVField pageLast = lastPublishTime(page.get());
        // A page ending at the same publish time as the held list brought nothing older, so there
        // is no more. An empty page also gives false, whatever the held list contains.
        more = sameValue(heldLast, pageLast) ? false : page->count() > 0;
        // The first page, or the one after a clear, becomes the held list itself; later pages are
        // appended to the existing object, so pointers to it stay valid.
        if (modelBlogs && modelBlogs->count() > 0) {
          for (const auto& item : page->items()) modelBlogs->items().push_back(item);
        } else {
          modelBlogs = page;
        }
        saveDataToCache(kBlogList);
      }
      // For blog lists the delegate gets the `more` flag in place of the request's userInfo.
      tell(request, rt::Json(more), result);
      return;
    }
    case kBlogDetail:
      // A result of another type leaves the blog held so far in place.
      if (auto blog = result.objectAs<SVUserBlog>()) modelBlog = blog;
      break;
    case kBlogComments:
      if (auto comments = result.objectAs<SVModels>()) modelcomments = comments;
      tell(request, userInfo, result);
      break;
    case kAlbums: {
      const rt::Json data = replyData(result.dictionary());
      // Albums are neither held nor cached here; the delegate receives the only reference. A reply
      // without "albumList" gives an empty list, not a failure.
      auto albums = SVModel::make<SVPohtoLists>();
      if (auto list = data.find("albumList"); list != data.end() && list->is_array()) albums->addValueWithArray(*list);
      tell(request, userInfo, RequestResult::object(albums));
      return;
    }
    case kPhotos: {
      const rt::Json data = replyData(result.dictionary());
      auto photos = SVModel::make<SVModelPhotos>();
      if (auto list = data.find("photoList"); list != data.end() && list->is_array()) photos->addValueWithArray(*list);
      if (auto name = data.find("albumName"); name != data.end()) photos->albumName = *name;
      if (auto count = data.find("photoCount"); count != data.end()) photos->photoCount = *count;
      modelPhotos = photos;
      // The old entry is cleared before the new photos are saved, and modelPhotos must be set by
      // then because cacheDatas supplies it.
      clearCached(kPhotos);
      saveDataToCache(kPhotos);
      tell(request, userInfo, RequestResult::object(photos));
      return;
    }
    case kPublishComment:
    case kPublishReply:
      tell(request, userInfo, result);
      return;
    default:
      return;
  }
  // Profile and room info are reported only from here, once both are stored. `result` is the later
  // of the two answers, so the delegate should read the other from its model field.
  if (completesPair(type)) tell(request, userInfo, result);
}

void SVMSMeInfoDatasController::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                   const rt::Json& userInfo, const std::optional<rt::Status>& error) {
  // Done before the base class handles the failure, so the pair is already reset if that leads to
  // a new request.
  if (request) forgetPair(request->type());
  SVHTTPRequestCon::failedRequestDatas(request, userInfo, error);
}

// The user id in the key keeps each user's cached data apart. Types without a key here, such as
// blog detail and albums, have no model in cacheDatas either.
std::optional<std::string> SVMSMeInfoDatasController::cachekeyName(std::int32_t type) {
  switch (type) {
    case kMeInfo: return "SVModelMeInfo" + userID_;
    case kRoomInfo: return "SVModelRoomInfo" + userID_;
    case kBlogList: return "SVUserBlogs" + userID_;
    case kPhotos: return "modelPhotos" + userID_;
    default: return std::nullopt;
  }
}

// The types handled here, in cachekeyName and in setCacheDatas must stay the same set; a type
// newly cached needs a case in all three.
std::shared_ptr<ModelObject> SVMSMeInfoDatasController::cacheDatas(std::int32_t type) {
  switch (type) {
    case kMeInfo: return modelMeInfo;
    case kRoomInfo: return modelRoomInfo;
    case kBlogList: return modelBlogs;
    case kPhotos: return modelPhotos;
    default: return nullptr;
  }
}

// Counterpart of cacheDatas. Each model is cast to the type its field expects, and a null or
// mismatched one leaves the field unchanged.
void SVMSMeInfoDatasController::setCacheDatas(const std::shared_ptr<SVModel>& model, std::int32_t type) {
  switch (type) {
    case kMeInfo:
      if (auto info = std::dynamic_pointer_cast<SVModelMeInfo>(model)) modelMeInfo = info;
      break;
    case kRoomInfo:
      if (auto room = std::dynamic_pointer_cast<SVModelRoomInfo>(model)) modelRoomInfo = room;
      break;
    case kBlogList:
      if (auto blogs = std::dynamic_pointer_cast<SVUserBlogs>(model)) modelBlogs = blogs;
      break;
    case kPhotos:
      if (auto photos = std::dynamic_pointer_cast<SVModelPhotos>(model)) modelPhotos = photos;
      break;
    default:
      break;
  }
}

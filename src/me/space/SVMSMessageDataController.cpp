/*
 * Turns the paged replies of a message board into one list. A list request sends its parameters
 * along as user info too, so the reply handler can tell a first page from a further one by
 * "ReqType". It then merges the page into `messages`, saves the list and passes a has-more flag to
 * the base class in place of the user info. The cache hooks read and fill the same `messages`
 * field.
 */
#include "me/space/SVMSMessageDataController.h"

#include "foundation/model/me/SVModelPhotos.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/SVRequestConnection.h"

namespace {

SVField lastMessageTime(const SVModels* list) {
  if (!list || list->count() == 0) return std::nullopt;
  auto last = list->objectAtIndexAs<SVModelMessage>(list->count() - 1);
  return last ? last->publishTime : std::nullopt;
}

}  // namespace

void SVMSMessageDataController::doGetRequestMessage(const rt::Json& params) {
  doGetRequest(params, AnswerClass::of<SVModelMessages>(), kList, params);
}

void SVMSMessageDataController::doGetRequestMoreMessage(const rt::Json& params) {
  doGetRequest(params, AnswerClass::of<SVModelMessages>(), kList, params);
}

void SVMSMessageDataController::doPostRequestMessage(const rt::Json& params) {
  doPostRequest(params, AnswerClass::dictionary(), kPublish, params);
}

void SVMSMessageDataController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                   const rt::Json& userInfo, const RequestResult& result) {
  if (result.isNothing()) {
    failedRequestDatas(request, userInfo, std::nullopt);
    return;
  }
  if (result.isError() || !request || request->type() != kList) {
    SVHTTPRequestCon::finishRequestDatas(request, userInfo, result);
    return;
  }
  bool more = true;
  if (auto page = result.objectAs<SVModelMessages>()) {
    const bool first = userInfo.is_object() && rt::boolValue(userInfo.value("ReqType", rt::Json()));
    if (first && messages) messages->items().clear();
    // Must be worked out before the merge: afterwards the held list would end with the page's own
    // last message, and the two times would match. With a held list ending at 100, a page ending
    // at 100 gives false and one ending at 50 gives true; an empty page gives false.
    more = lastMessageTime(messages.get()) == lastMessageTime(page.get()) ? false : page->count() > 0;
    if (messages && messages->count() > 0) {
      for (const auto& item : page->items()) messages->items().push_back(item);
    } else {
      messages = page;
    }
    saveDataToCache(kList);
  }
  SVHTTPRequestCon::finishRequestDatas(request, rt::Json(more), result);
}

std::optional<std::string> SVMSMessageDataController::cachekeyName(std::int32_t type) {
  if (type != kList) return std::nullopt;
  return "SVModelMessages" + ownerId_;
}

std::shared_ptr<ModelObject> SVMSMessageDataController::cacheDatas(std::int32_t type) {
  return type == kList ? messages : nullptr;
}

void SVMSMessageDataController::setCacheDatas(const std::shared_ptr<SVModel>& model, std::int32_t type) {
  if (type != kList) return;
  if (auto list = std::dynamic_pointer_cast<SVModelMessages>(model)) messages = list;
}

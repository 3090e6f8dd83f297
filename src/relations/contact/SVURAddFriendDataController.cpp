/*
 * Passes a caller's dictionary twice to a GET request, as its parameters and as its user info,
 * once init() has named the handle and analyser classes that the name search and the friend
 * request use.
 */
#include "relations/contact/SVURAddFriendDataController.h"

#include "relations/search/SVURRequestDataAn.h"
#include "relations/search/SVURRequestHandle.h"
#include "relations/search/SVURUserInfoModel.h"

void SVURAddFriendDataController::init() {
  SVHTTPRequestCon::init();
  setObjHaClass(SVURRequestHandle::handleClass());
  setObjAnClass(SVURRequestDataAn::analyserClass());
}

void SVURAddFriendDataController::getMoreListDataWithDictionary(const rt::Json& dict) {
  (void)doGetRequest(dict, AnswerClass::of<SVURUserInfoModels>(), kSearchByNameType, dict);
}

void SVURAddFriendDataController::sendAddFriendRequestWithDictionary(const rt::Json& dict) {
  (void)doGetRequest(dict, AnswerClass::dictionary(), kFriendRequestType, dict);
}

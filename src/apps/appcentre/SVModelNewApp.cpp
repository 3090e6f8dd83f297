/*
 * Reads and writes an app of the personal or school list through a single key table, used in both
 * directions. A field without a row is lost both on reading and on writing.
 */
#include "apps/appcentre/SVModelNewApp.h"

#include "foundation/model/SVFieldTable.h"

namespace {

// These are the catalogue app's 13 keys plus "version", "updatetime", "versionCode" and "canOpen",
// which makes the 17 in the type.
const SVFieldTable<SVModelNewApp, 17> kNewAppKeys{{
    {"appId", &SVModelNewApp::appId},
    {"appName", &SVModelNewApp::appName},
    {"icon", &SVModelNewApp::icon},
    {"url", &SVModelNewApp::url},
    {"type", &SVModelNewApp::type},
    {"intro", &SVModelNewApp::intro},
    {"needlogin", &SVModelNewApp::needlogin},
    {"version", &SVModelNewApp::version},
    {"platformId", &SVModelNewApp::platformId},
    {"userMacAddress", &SVModelNewApp::userMacAddress},
    {"updatetime", &SVModelNewApp::updatetime},
    {"addDate", &SVModelNewApp::addDate},
    {"userId", &SVModelNewApp::userId},
    {"appStartName", &SVModelNewApp::appStartName},
    {"userName", &SVModelNewApp::userName},
    {"versionCode", &SVModelNewApp::versionCode},
    {"canOpen", &SVModelNewApp::canOpen},
}};

}  // namespace

void SVModelNewApp::initWithDictionary(const rt::Json& dict) {
  // init() stands in for the base class's initWithDictionary, so the base keys stay unread.
  init();
  svReadOwnKeys(*this, dict, kNewAppKeys);
}

rt::Json SVModelNewApp::toDictionary() const {
  rt::Json dict = rt::Json::object();
  svWriteFields(dict, *this, kNewAppKeys);
  return dict;
}

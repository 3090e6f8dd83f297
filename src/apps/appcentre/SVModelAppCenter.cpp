/*
 * Reads and writes a catalogue app through one table that ties reply keys to fields. Both
 * directions use it, so a field added to the class is neither read nor written until it has a row
 * here.
 */
#include "apps/appcentre/SVModelAppCenter.h"

#include "foundation/model/SVFieldTable.h"

namespace {

// The 13 in the type is the number of rows and changes with them.
const SVFieldTable<SVModelAppCenter, 13> kAppCenterKeys{{
    {"needlogin", &SVModelAppCenter::needlogin},
    {"intro", &SVModelAppCenter::intro},
    {"platformId", &SVModelAppCenter::platformId},
    {"appId", &SVModelAppCenter::appId},
    {"url", &SVModelAppCenter::url},
    {"type", &SVModelAppCenter::type},
    {"userMacAddress", &SVModelAppCenter::userMacAddress},
    {"userId", &SVModelAppCenter::userId},
    {"addDate", &SVModelAppCenter::addDate},
    {"appName", &SVModelAppCenter::appName},
    {"icon", &SVModelAppCenter::icon},
    {"userName", &SVModelAppCenter::userName},
    {"appStartName", &SVModelAppCenter::appStartName},
}};

}  // namespace

void SVModelAppCenter::initWithDictionary(const rt::Json& dict) {
  // Calls init() and not the base class's initWithDictionary, which keeps the base keys out.
  init();
  svReadOwnKeys(*this, dict, kAppCenterKeys);
}

rt::Json SVModelAppCenter::toDictionary() const {
  // Starts as an object, so the result is one even when no field is written.
  rt::Json dict = rt::Json::object();
  svWriteFields(dict, *this, kAppCenterKeys);
  return dict;
}

#pragma once

// The sign-in record that the session store keeps in the user defaults and
// reads back at start: account name, OAuth scope, client id and grant type,
// the password as typed and the user id. init gives every field ""; reading a
// dictionary runs only SVModel's init (no "" defaults, no "__modelDate" or
// "next") and takes the own keys of a non-empty dictionary. SVModelUsers is its
// list form. Plain models (see SVModel); one thread at a time.

#include <vector>

#include "foundation/model/SVFieldTable.h"
#include "foundation/model/SVModels.h"

class SVModelUser : public OwnKeysModel<SVModelUser, true> {
 public:
  std::string className() const override { return "SVModelUser"; }
  static const std::vector<FieldKey<SVModelUser>>& keyTable();

  SVField userName;    // "username"
  SVField scope;       // "scope"
  SVField client_id;   // "client_id"
  SVField grant_type;  // "grant_type"
  SVField password;    // "password"
  SVField userId;      // "userId"
};

class SVModelUsers : public SVModels {
 public:
  static std::shared_ptr<SVModelUsers> create() { return make<SVModelUsers>(); }
  std::string className() const override { return "SVModelUsers"; }
  // An SVModelUser made from the dictionary, appended and returned.
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVModelUser>(dict);
  }
};

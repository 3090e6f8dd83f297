#pragma once

// SVPublicMenu: one entry of a public account's menu, read from the account's
// menu JSON ("subButton", "type", "name", "url", "key", "nativeMethod"). A
// "view" entry opens `url`, a "click" entry sends `key`; an entry with
// sub-entries opens a pop-up list of them. A missing key stays unset and is
// left out of toDictionary; a missing "subButton" gives an empty list.
// SVPublicMenus is the list of entries, in the order of the JSON array, made
// from the array or from a dictionary whose "items" is the array.
//
// Plain models; one thread at a time.

#include <memory>
#include <string>

#include "foundation/model/SVModel.h"
#include "foundation/model/SVModels.h"

class SVPublicMenu;

class SVPublicMenus : public SVModels {
 public:
  static std::shared_ptr<SVPublicMenus> createWithArray(const rt::Json& array);
  std::string className() const override { return "SVPublicMenus"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override;
  // The entry at `index`, or null.
  std::shared_ptr<SVPublicMenu> menuAtIndex(size_t index) const;
};

class SVPublicMenu : public SVModel {
 public:
  static std::shared_ptr<SVPublicMenu> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVPublicMenu>(dict);
  }
  std::string className() const override { return "SVPublicMenu"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  std::shared_ptr<SVPublicMenus> sub_button = std::make_shared<SVPublicMenus>();
  SVField type;
  SVField name;
  SVField url;
  SVField key;
  SVField nativeMethod;
};

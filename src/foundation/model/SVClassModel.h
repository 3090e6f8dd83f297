#pragma once

// The reply envelope of the HTTP API: "ret", "errcode", "msg" and "data". The
// payload ("data") is held weakly: it stays readable only while the reply that
// owns it is alive, and the reply analysis clears it once the answer model is
// built, so a model's envelope keeps "ret", "errcode" and "msg" only.
//
// Owned by the model it was decoded for (SVModel::classMdel). A plain value
// holder; nothing fails.

#include <memory>

#include "foundation/model/ModelObject.h"

class SVClassModel : public ModelObject {
 public:
  static std::shared_ptr<SVClassModel> create();
  // The envelope of a reply; "data" points into `reply`, which the caller keeps alive.
  static std::shared_ptr<SVClassModel> createWithDictionary(std::shared_ptr<const rt::Json> reply);

  std::string className() const override { return "SVClassModel"; }

  void init();
  void initWithDictionary(std::shared_ptr<const rt::Json> reply);
  // A copy of the dictionary is read; its "data" is then gone at once (weak).
  void initWithDictionary(const rt::Json& dict);

  // {"ret", "errcode", "msg", "data"}, each only when set (and "data" only while
  // the payload is alive).
  rt::Json toDictionary() const override;

  std::shared_ptr<const rt::Json> infos() const { return infos_.lock(); }
  void setInfos(std::shared_ptr<const rt::Json> infos) { infos_ = infos; }

  SVField ret;
  SVField msg;
  SVField errcode;

 private:
  std::weak_ptr<const rt::Json> infos_;
};

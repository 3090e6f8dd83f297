/*
 * Reads a reply's status fields by value but only points at its payload, so a large "data" is not
 * copied on reading. Both initWithDictionary forms end in the shared-pointer one, which resets the
 * envelope first.
 */
#include "foundation/model/SVClassModel.h"

std::shared_ptr<SVClassModel> SVClassModel::create() {
  auto model = std::make_shared<SVClassModel>();
  model->init();
  return model;
}

std::shared_ptr<SVClassModel> SVClassModel::createWithDictionary(
    std::shared_ptr<const rt::Json> reply) {
  auto model = std::make_shared<SVClassModel>();
  model->initWithDictionary(std::move(reply));
  return model;
}

void SVClassModel::init() {
  ret.reset();
  msg.reset();
  errcode.reset();
  infos_.reset();
}

void SVClassModel::initWithDictionary(std::shared_ptr<const rt::Json> reply) {
  init();
  // With no usable reply the envelope stays as init left it, with every field unset.
  if (!reply || !reply->is_object()) return;
  readField(*reply, "ret", ret);
  readField(*reply, "errcode", errcode);
  readField(*reply, "msg", msg);
  auto data = reply->find("data");
  if (data != reply->end()) {
    // Aliasing pointer: shares the reply's ownership, points at its "data".
    infos_ = std::shared_ptr<const rt::Json>(reply, &*data);
  }
}

void SVClassModel::initWithDictionary(const rt::Json& dict) {
  initWithDictionary(std::make_shared<const rt::Json>(dict));
}

rt::Json SVClassModel::toDictionary() const {
  rt::Json dict = rt::Json::object();
  writeField(dict, "ret", ret);
  writeField(dict, "errcode", errcode);
  writeField(dict, "msg", msg);
  // The locked pointer keeps the payload alive while it is copied into the dictionary.
  if (auto data = infos_.lock()) dict["data"] = *data;
  return dict;
}

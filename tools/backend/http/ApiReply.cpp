/*
 * Builds the success and failure replies of route handlers and flattens them into one JSON object.
 */
#include "tools/backend/http/ApiReply.h"

namespace backend {

ApiReply ApiReply::ok(rt::Json data) {
  ApiReply reply;
  reply.data = std::move(data);
  return reply;
}

ApiReply ApiReply::failure(long errcode, std::string msg, int ret) {
  ApiReply reply;
  reply.ret = ret;
  reply.errcode = errcode;
  reply.msg = std::move(msg);
  // Null, where a success without data sends an empty object.
  reply.data = nullptr;
  return reply;
}

rt::Json ApiReply::envelope() const {
  rt::Json out{{"ret", ret}, {"errcode", errcode}, {"msg", msg}, {"data", data}};
  // Extras go in last, so one named "msg" would replace the standard field.
  for (const auto& [key, value] : extra.items()) out[key] = value;
  return out;
}

}  // namespace backend

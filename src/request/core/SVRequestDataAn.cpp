/*
 * Turns a reply body into a result in two stages: the static entry parses the text and hands the
 * dictionary to the analyser's virtual check, then builds the model the caller asked for from the
 * payload of the envelope that check returns. Errors and dictionaries from the check skip the
 * second stage. The parsed dictionary is shared and const, so the envelope can point into it
 * without copying.
 */
#include "request/core/SVRequestDataAn.h"

#include <string>

#include "foundation/model/SVClassModel.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/SVNetWorkError.h"
#include "request/core/RequestLog.h"

namespace {

// The value of an envelope key; null when the key is absent or there is no dictionary.
const rt::Json& envelopeValue(const rt::Json* dict, const char* key) {
  // Static because the result is returned by reference and must outlive the call.
  static const rt::Json null;
  return dict ? rt::valueForKey(*dict, key) : null;
}

}  // namespace

const SVRequestDataAnClass& SVRequestDataAn::analyserClass() { return classOf<SVRequestDataAn>(); }

RequestResult SVRequestDataAn::dataAnalysisWithClass(const AnswerClass& anClass, std::int32_t type,
                                                       std::string_view body, const SVRequestDataAnClass& objAnClass) {
  if (body.empty()) {
    RequestLog::write("https-->:JSON 解析数据为空,网络出错了");
    return RequestResult();
  }

  std::shared_ptr<const rt::Json> dict;
  if (auto parsed = rt::parseJson(body); parsed && parsed->is_object()) {
    dict = std::make_shared<const rt::Json>(std::move(*parsed));
  }
  if (!dict || rt::intValue(rt::valueForKey(*dict, "errcode")) != 0 || rt::intValue(rt::valueForKey(*dict, "ret")) != 0) {
    RequestLog::write("back --->  " + std::string(body));
  }

  const SVRequestDataAn& analyser = objAnClass ? *objAnClass : *analyserClass();
  RequestResult checked = analyser.dataAnalysisCutomerActionWithDictionary(dict, anClass, type);
  if (checked.isError() || checked.isDictionary()) return checked;

  auto envelope = checked.objectAs<SVClassModel>();
  const std::shared_ptr<const rt::Json> payload = envelope ? envelope->infos() : nullptr;
  std::shared_ptr<SVModel> answer;
  switch (anClass.kind()) {
    case AnswerClass::Kind::Models: {
      auto models = anClass.newModels();
      // A payload that is no array still gives a list model, just with no elements added here.
      if (payload && payload->is_array()) {
        for (const auto& element : *payload) models->addValueWithDictionary(element);
      }
      answer = models;
      break;
    }
    case AnswerClass::Kind::Model:
      answer = anClass.newModel(payload && payload->is_object() ? *payload : rt::Json());
      break;
    default:
      // Reached when the check returned an envelope though no model was asked for; the whole reply
      // is then the answer.
      return dict ? RequestResult::dictionary(*dict) : RequestResult();
  }
  answer->setClassMdel(envelope);
  // Comes after the model is built: the answer keeps the envelope, and this drops the payload from
  // it.
  if (envelope) envelope->setInfos(nullptr);
  return RequestResult::object(answer);
}

RequestResult SVRequestDataAn::dataAnalysisCutomerActionWithDictionary(const std::shared_ptr<const rt::Json>& dict,
                                                                        const AnswerClass& anClass,
                                                                        std::int32_t type) const {
  const rt::Json& errcode = envelopeValue(dict.get(), "errcode");
  const rt::Json& ret = envelopeValue(dict.get(), "ret");
  // A null dict reads as two nulls and ends here, which is why the lines below may dereference it.
  // {"errcode":0} alone also ends here, as ret is missing.
  if (errcode.is_null() || ret.is_null()) {
    return RequestResult::error(SVNetWorkError::networkErrorWithMessage(kNoEnvelopeMessage, kNoEnvelopeCode));
  }
  if (rt::intValue(errcode) != 0 || rt::intValue(ret) != 0) {
    return RequestResult::error(SVNetWorkError::networkErrorWithMessage(rt::valueForKey(*dict, "msg"), errcode));
  }
  if (anClass.kind() == AnswerClass::Kind::Dictionary) return RequestResult::dictionary(*dict);
  // For type 100 the payload is the whole dictionary, so a model is built from the top-level keys
  // and not from "data".
  if (type == kTokenRequestType) {
    auto envelope = SVClassModel::create();
    envelope->setInfos(dict);
    return RequestResult::object(envelope);
  }
  return RequestResult::object(SVClassModel::createWithDictionary(dict));
}

// dict must not be null, unlike in the check above. {"ret":3} has a null errcode, read as 0, and a
// ret of 3, so it fails; with no msg either, the text becomes "3" and the code 0.
RequestResult SVRequestDataAn::checkEnvelopeReadingMissingKeysAsZero(const std::shared_ptr<const rt::Json>& dict,
                                                                     const AnswerClass& anClass) {
  const rt::Json& errcode = rt::valueForKey(*dict, "errcode");
  const rt::Json& ret = rt::valueForKey(*dict, "ret");
  if (rt::intValue(errcode) != 0 || rt::intValue(ret) != 0) {
    const rt::Json& message = rt::valueForKey(*dict, "msg");
    auto error = SVNetWorkError::networkErrorWithMessage(message, errcode);
    // With neither a message nor an errcode the text would be empty: the
    // failed "ret" is shown instead, the code staying 0.
    if (message.is_null() && errcode.is_null()) error = rt::Status::Error(rt::stringValue(ret), 0, "");
    return RequestResult::error(std::move(error));
  }
  if (anClass.kind() == AnswerClass::Kind::Dictionary) return RequestResult::dictionary(*dict);
  return RequestResult::object(SVClassModel::createWithDictionary(dict));
}

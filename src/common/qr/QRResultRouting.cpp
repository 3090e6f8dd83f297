#include "common/qr/QRResultRouting.h"

#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/text/Regex.h"

namespace {

constexpr const char* kWebAddressPattern =
    R"(((http[s]{0,1}|ftp)://[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?)|(www.[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?))";

}  // namespace

std::optional<std::string> QRResultRouting::firstWebAddress(const std::string& text) {
  auto pattern = rt::Regex::create(kWebAddressPattern, rt::Regex::CaseInsensitive);
  if (!pattern.ok()) return std::nullopt;
  if (auto match = pattern.value().firstMatch(text)) return match->text();
  return std::nullopt;
}

std::optional<QRResultRouting::Card> QRResultRouting::cardFromReply(net::HttpRequest& request) {
  const int code = request.responseStatusCode();
  if (code < 200 || code >= 300) return std::nullopt;
  const rt::Json reply = rt::Json::parse(request.responseData(), nullptr, false);
  if (!reply.is_object() || !reply.contains("ret") || reply["ret"] != 0 || !reply.contains("data") ||
      !reply["data"].is_object())
    return std::nullopt;
  const auto& data = reply["data"];
  Card card;
  if (data.contains("type") && data["type"].is_string()) card.type = data["type"].get<std::string>();
  if (data.contains("id")) card.id = data["id"].is_string() ? data["id"].get<std::string>() : data["id"].dump();
  return card;
}

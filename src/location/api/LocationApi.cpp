#include "location/api/LocationApi.h"

#include <cstdio>

#include "request/core/RequestHosts.h"
#include "request/get/SVKECSGetRequest.h"

std::string LocationApi::baseAddress() { return RequestHosts::current().apiBaseURL() + "/v2"; }

std::string LocationApi::commonTail(const std::string& accessToken, const std::string& openId) {
  return "termType=2&access_token=" + accessToken + "&openid=" + openId + "&client_id=" + kClientId +
         "&clientip=" + kClientIp + "&oauth_version=2.0&scope=all";
}

std::string LocationApi::escapedOAuthKeys(const std::string& accessToken, const std::string& openId) {
  return "access_token=" + SVKECSGetRequest::encodeArgument(accessToken) +
         "&openid=" + SVKECSGetRequest::encodeArgument(openId) + "&client_id=" + kClientId + "&clientip=" + kClientIp +
         "&oauth_version=2.0&scope=all";
}

std::string LocationApi::decimal(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%f", value);
  return buffer;
}

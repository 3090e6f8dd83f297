/*
 * Reads the run's hosts, ports and accounts from JSON and writes them back under the same keys.
 * fromFile parses the text and hands it to fromJson, which lays the given keys over a
 * default-built RunConfig. Empty accounts pass that step; missingAccounts is the separate check
 * for them. SharedStandIn sends a configuration through toJson in one process and fromJson in
 * another, so a field added to one must be added to the other under the same key.
 */
#include "tools/run/RunConfig.h"

#include <fstream>
#include <sstream>

namespace run {

namespace {

// Code 1 stands for wrong content; fromFile uses 2 for a file it cannot open and 3 for text that
// is not JSON.
rt::Status badField(const std::string& key, const std::string& why) {
  return rt::Status::Error("run.config", 1, "\"" + key + "\": " + why);
}

rt::Status readText(const rt::Json& json, const char* key, std::string& into) {
  // An absent key succeeds and leaves the default in place. An explicit null is present but not a
  // string, so it is an error.
  if (!json.contains(key)) return rt::Status::OK();
  if (!json[key].is_string()) return badField(key, "a text is expected");
  into = json[key].get<std::string>();
  return rt::Status::OK();
}

rt::Status readPort(const rt::Json& json, const char* key, std::uint16_t& into) {
  if (!json.contains(key)) return rt::Status::OK();
  // The type is tested first, as get would throw on a text. The range is tested on the wide
  // number, before the cast: 70000 cut to 16 bits would pass as port 4464. A fraction such as
  // 5070.0 is refused too.
  if (!json[key].is_number_integer() || json[key].get<long long>() <= 0 || json[key].get<long long>() > 65535)
    return badField(key, "a port number from 1 to 65535 is expected");
  into = static_cast<std::uint16_t>(json[key].get<long long>());
  return rt::Status::OK();
}

rt::Status readAccount(const rt::Json& json, const char* key, DemoAccount& into) {
  if (!json.contains(key)) return rt::Status::OK();
  if (!json[key].is_object()) return badField(key, "an object with \"account\" and \"password\" is expected");
  // Either field may be left out and then stays empty. The password is read only when the account
  // was fine.
  if (auto s = readText(json[key], "account", into.account); !s.ok()) return s;
  return readText(json[key], "password", into.password);
}

}  // namespace

rt::Result<RunConfig> RunConfig::fromJson(const rt::Json& json) {
  if (!json.is_object()) return rt::Status::Error("run.config", 1, "the configuration must be a JSON object");
  RunConfig config;
  // The list is built completely, left to right, before the loop sees its first status. So every
  // reader runs, and the fault reported is the first in this order, not in the file's. A partly
  // filled config is dropped with the error.
  for (auto status : {readText(json, "imEntryHost", config.imEntryHost),
                      readPort(json, "loginPort", config.loginPort),
                      readPort(json, "serverListPort", config.serverListPort),
                      readPort(json, "fileEntryPort", config.fileEntryPort),
                      readText(json, "apiHost", config.apiHost),
                      readPort(json, "apiPort", config.apiPort),
                      readText(json, "graphBaseURL", config.graphBaseURL),
                      readText(json, "uploadBaseURL", config.uploadBaseURL),
                      readText(json, "avatarBaseURL", config.avatarBaseURL),
                      readText(json, "registrationBaseURL", config.registrationBaseURL),
                      readText(json, "publicAccountHost", config.publicAccountHost),
                      readText(json, "siteBaseURL", config.siteBaseURL),
                      readAccount(json, "sender", config.sender),
                      readAccount(json, "receiver", config.receiver)}) {
    if (!status.ok()) return status;
  }
  return config;
}

rt::Result<RunConfig> RunConfig::fromFile(const std::string& path) {
  std::ifstream file(path);
  if (!file) return rt::Status::Error("run.config", 2, "cannot read " + path);
  std::stringstream text;
  text << file.rdbuf();
  // With exceptions off, a syntax error yields a discarded value instead of a throw. An empty file
  // ends there as well.
  const rt::Json json = rt::Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return rt::Status::Error("run.config", 3, path + " is not valid JSON");
  return fromJson(json);
}

std::optional<std::string> RunConfig::missingAccounts() const {
  std::string missing;
  // The pairs hold pointers, so no account or password is copied.
  for (const auto& [key, account] : {std::pair{"sender", &sender}, std::pair{"receiver", &receiver}}) {
    for (const auto& [field, value] : {std::pair{"account", &account->account}, std::pair{"password", &account->password}}) {
      if (!value->empty()) continue;
      // A sender without a password and an empty receiver give: "sender"."password",
      // "receiver"."account", "receiver"."password".
      missing += std::string(missing.empty() ? "" : ", ") + "\"" + key + "\".\"" + field + "\"";
    }
  }
  if (missing.empty()) return std::nullopt;
  return "the demo needs two accounts; the configuration has no " + missing;
}

// Every field is written, defaults included, so a reader does not depend on its own defaults. Both
// passwords are in it as plain text: whoever stores the result needs an owner-only file.
rt::Json RunConfig::toJson() const {
  return rt::Json{{"imEntryHost", imEntryHost},
                  {"loginPort", loginPort},
                  {"serverListPort", serverListPort},
                  {"fileEntryPort", fileEntryPort},
                  {"apiHost", apiHost},
                  {"apiPort", apiPort},
                  {"graphBaseURL", graphBaseURL},
                  {"uploadBaseURL", uploadBaseURL},
                  {"avatarBaseURL", avatarBaseURL},
                  {"registrationBaseURL", registrationBaseURL},
                  {"publicAccountHost", publicAccountHost},
                  {"siteBaseURL", siteBaseURL},
                  {"sender", {{"account", sender.account}, {"password", sender.password}}},
                  {"receiver", {{"account", receiver.account}, {"password", receiver.password}}}};
}

}  // namespace run

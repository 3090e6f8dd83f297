/*
 * Lookups are answered from one process-wide table, which the first lookup with a non-empty key
 * fills through Bundle and Files. The table's mutex is held during that read, so other threads
 * wait and then see the complete table.
 */
#include "platform/runtime/app/Localized.h"

#include <mutex>

#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/runtime/core/UntilExit.h"

namespace rt {
namespace {

struct Table {
  std::mutex mutex;  // guards loaded and texts
  bool loaded = false;
  Json texts = Json::object();
  ResetHook resetHook{[this] {
    std::lock_guard lock(mutex);
    loaded = false;
    texts = Json::object();
  }};
};

Table& table() {
  return rt::untilExit<Table>();
}

// A resource that is not found gives an empty table without a log entry; one that is found but
// unreadable, or not an object, is logged.
Json readTable() {
  std::optional<std::filesystem::path> path = Bundle::main().pathForResource("localizable", "json");
  if (!path) return Json::object();
  Result<std::string> bytes = Files::readAll(*path);
  std::optional<Json> parsed = bytes.ok() ? parseJson(*bytes) : std::nullopt;
  if (!parsed || !parsed->is_object()) {
    Log::error("localised texts: {} is not a JSON object; keys stand for themselves", path->string());
    return Json::object();
  }
  return std::move(*parsed);
}

}  // namespace

std::string tr(std::string_view key) {
  if (key.empty()) return std::string();
  Table& t = table();
  std::lock_guard lock(t.mutex);
  if (!t.loaded) {
    // Set before the read, so that a failed read is not repeated at each lookup.
    t.loaded = true;
    t.texts = readTable();
    t.resetHook.arm();
  }
  auto it = t.texts.find(key);
  if (it == t.texts.end() || !it->is_string()) return std::string(key);
  return it->get<std::string>();
}

}  // namespace rt

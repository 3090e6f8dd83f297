#pragma once

// Localised texts of the application (the client's `_tr:`). The table is the
// JSON object in the bundle resource "localizable.json", key -> text, read once
// at the first lookup after start or after a reset (rt::Singletons). A key
// without a text entry, an empty key, a missing or malformed table (logged
// once) all answer the key itself. Thread-safe; never throws.

#include <string>
#include <string_view>

namespace rt {

std::string tr(std::string_view key);

}  // namespace rt

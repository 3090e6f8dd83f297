#pragma once

// The dynamic value type of the whole program: dictionaries, arrays, texts and
// numbers of replies, models, user defaults and notification user info. Ordered,
// so that every encoding follows insertion order and is deterministic.

#include <nlohmann/json.hpp>

namespace rt {

using Json = nlohmann::ordered_json;

}  // namespace rt

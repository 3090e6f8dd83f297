#pragma once

// EnglishCities: the module's city list, read from "KEaddress.db" (table
// "province_city": zonenum, zonestr, type 1 province / 2 city, strsort the
// capital letter). The database ships among the resources and is copied into
// the module's data folder on first use. The sections are the hot cities
// first, then one per letter A to Z but I, O, U and V (22, empty ones
// included); the search finds the cities whose name contains the typed text,
// taken literally (bound as a value, "%" and "_" matching themselves).
//
// Stateless, any thread. Failures are values: no database gives no rows.

#include <optional>
#include <string>
#include <vector>

class EnglishCities {
 public:
  static constexpr const char* kDatabaseName = "KEaddress.db";
  static constexpr const char* kSectionLetters = "ABCDEFGHJKLMNPQRSTWXYZ";

  struct City {
    long long zonenum = 0;
    std::string zonestr;
    bool operator==(const City&) const = default;
  };

  // The copy in the module's data folder, copied from the resources when
  // missing; nothing when there is no data folder (nobody signed in).
  static std::optional<std::string> databasePath();
  // 23 sections: the hot cities, then the 22 letters.
  static std::vector<std::vector<City>> sections();
  static std::vector<City> search(const std::string& text);
};

#pragma once

// The model-driven SQL of the model stores: statements built from a table
// model's base statement (SVTableModel::getSqlWithQueryType) and a parameter
// dictionary, every value bound as a named parameter.
//   0: the CREATE statement as it is;
//   1: "<head> (k1,k2) values(:k1,:k2)" from the dictionary's keys in order,
//      less the store's excluded keys, values converted where the store says;
//   2: "<head> where k1 = :k1 and k2 = :k2;" (no where clause for an empty
//      dictionary), each row read by a new model's getModelFromFMResultSet;
//   3: the same where clause on the DELETE head.
// Runs on a connection the caller has opened and locked; stateless.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/model/profile/SVTableModel.h"
#include "foundation/sqlite/SQLiteConnection.h"

// The answer of a builder call: nil (open failed, type outside 0-3), a success
// flag (types 0, 1, 3) or the models of a select (type 2). Callers read
// boolValue() and count(), so nil reads as NO and as empty.
struct ModelQueryResult {
  bool isNil = true;
  bool success = false;
  std::vector<std::shared_ptr<SVTableModel>> models;

  static ModelQueryResult nil() { return {}; }
  static ModelQueryResult flag(bool ok) { return {false, ok, {}}; }
  bool boolValue() const { return !isNil && success; }
  size_t count() const { return models.size(); }
};

class ModelQueryBuilder {
 public:
  struct Options {
    // Keys left out of a type-1 statement and its parameters.
    std::vector<std::string> excludedKeys{"updateType"};
    // Turns a type-1 value into the value bound (identity when empty).
    std::function<rt::Json(const std::string& key, const rt::Json& value)> convert;
  };

  static bool isQueryType(int queryType) { return queryType >= 0 && queryType <= 3; }

  // The statement text for a query type (the base statement of `head`).
  static std::string statementText(int queryType, const std::string& head, const rt::Json& params,
                                   const Options& options);

  static ModelQueryResult run(SQLiteConnection& db, SVTableModelClass modelClass, int queryType,
                                const rt::Json& params, const Options& options);
};

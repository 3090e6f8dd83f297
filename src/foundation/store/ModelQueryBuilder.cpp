/*
 * Turns a query type, a table model's base statement and a parameter dictionary into SQL and runs
 * it on the connection it is given. run() makes a probe model to get the base statement, lets
 * statementText() complete it, then binds the values under the key names the text uses as
 * placeholders. Types 0, 1 and 3 answer with a success flag, while type 2 reads rows into new
 * models. Nothing is kept between calls.
 */
#include "foundation/store/ModelQueryBuilder.h"

#include <algorithm>

namespace {

bool isExcluded(const ModelQueryBuilder::Options& options, const std::string& key) {
  return std::find(options.excludedKeys.begin(), options.excludedKeys.end(), key) !=
         options.excludedKeys.end();
}

// A key serves as both column and placeholder, so {"msgId": "7"} gives " where msgId = :msgId;".
// Keys enter the text as they are and must be column names; only values are bound.
std::string whereClause(const rt::Json& params) {
  if (!params.is_object() || params.empty()) return "";
  std::string clause = " where ";
  bool first = true;
  for (const auto& [key, value] : params.items()) {
    if (!first) clause += " and ";
    clause += key + " = :" + key;
    first = false;
  }
  return clause + ";";
}

// The keys of a type-1 statement with their bound values.
rt::Json insertParameters(const rt::Json& params, const ModelQueryBuilder::Options& options) {
  rt::Json bound = rt::Json::object();
  if (!params.is_object()) return bound;
  for (const auto& [key, value] : params.items()) {
    if (isExcluded(options, key)) continue;
    bound[key] = options.convert ? options.convert(key, value) : value;
  }
  return bound;
}

}  // namespace

std::string ModelQueryBuilder::statementText(int queryType, const std::string& head,
                                               const rt::Json& params, const Options& options) {
  switch (queryType) {
    case 1: {
      // run() binds the result of this same helper, so each placeholder written here finds a value
      // of its name. Only the keys matter for the text.
      rt::Json bound = insertParameters(params, options);
      std::string columns;
      std::string values;
      for (const auto& [key, value] : bound.items()) {
        if (!columns.empty()) {
          columns += ",";
          values += ",";
        }
        columns += key;
        values += ":" + key;
      }
      // Without keys this is " ( values(", which no database accepts.
      std::string text = head + " (" + columns;
      if (!columns.empty()) text += ")";
      text += " values(" + values;
      if (!values.empty()) text += ")";
      return text;
    }
    case 2:
    case 3:
      return head + whereClause(params);
    default:
      return head;
  }
}

ModelQueryResult ModelQueryBuilder::run(SQLiteConnection& db, SVTableModelClass modelClass,
                                            int queryType, const rt::Json& params,
                                            const Options& options) {
  if (!isQueryType(queryType)) return ModelQueryResult::nil();
  std::shared_ptr<SVTableModel> probe = modelClass ? modelClass() : nullptr;
  std::optional<std::string> head =
      probe ? probe->getSqlWithQueryType(queryType) : std::optional<std::string>();
  if (!head) {
    // A class without a statement for the type: nothing runs.
    return ModelQueryResult::flag(false);
  }
  std::string sql = statementText(queryType, *head, params, options);
  // Declared in this scope because `where` may refer to it until the statement has run.
  rt::Json noParams = rt::Json::object();
  const rt::Json& where = params.is_object() ? params : noParams;

  switch (queryType) {
    case 0:
      return ModelQueryResult::flag(db.executeUpdate(sql));
    case 1:
      return ModelQueryResult::flag(
          db.executeUpdateWithParameterDictionary(sql, insertParameters(params, options)));
    case 2: {
      ModelQueryResult result = ModelQueryResult::flag(true);
      auto rows = db.executeQueryWithParameterDictionary(sql, where);
      while (rows && rows->next()) {
        auto model = modelClass();
        // A null model ends the reading but keeps the models gathered so far; a null from
        // getModelFromFMResultSet skips just that row.
        if (!model) break;
        if (auto filled = model->getModelFromFMResultSet(rows.get())) {
          result.models.push_back(std::move(filled));
        }
      }
      return result;
    }
    default:
      return ModelQueryResult::flag(db.executeUpdateWithParameterDictionary(sql, where));
  }
}

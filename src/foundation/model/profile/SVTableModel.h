#pragma once

// Base of the models kept in a table of a per-user store: the row identifiers
// those stores share and the hooks through which a store asks a model class for
// its SQL (query types 0 CREATE, 1 INSERT OR REPLACE head, 2 SELECT head,
// 3 DELETE head) and has a result row read into a model. This base answers
// every hook with nothing. A plain model; one thread at a time.

#include <memory>
#include <optional>
#include <string>

#include "foundation/model/SVModel.h"

class SQLiteResultSet;

class SVTableModel : public SVModel {
 public:
  std::string className() const override { return "SVTableModel"; }

  // The CREATE statement a list store runs for this class, or nothing.
  virtual std::optional<std::string> sqlForCreateTable() const { return std::nullopt; }
  virtual bool insertToDatabase() { return false; }
  // The base statement of a query type, or nothing.
  virtual std::optional<std::string> getSqlWithQueryType(int queryType) const {
    (void)queryType;
    return std::nullopt;
  }
  // Fills this model from the current row and returns it; nothing without a row.
  virtual std::shared_ptr<SVTableModel> getModelFromFMResultSet(const SQLiteResultSet* row) {
    (void)row;
    return nullptr;
  }

  SVField userId;
  SVField groupId;
  SVField classId;
  SVField publicId;
  int32_t groupOrClassType = 0;
  SVField msgId;

 protected:
  // This model, when a shared_ptr owns it (models are made so); else nothing.
  std::shared_ptr<SVTableModel> self() {
    return std::static_pointer_cast<SVTableModel>(weak_from_this().lock());
  }
};

// How a store names the model class it works with: a maker of new instances.
using SVTableModelClass = std::shared_ptr<SVTableModel> (*)();

template <typename T>
std::shared_ptr<SVTableModel> svMakeTableModel() {
  return SVModel::make<T>();
}

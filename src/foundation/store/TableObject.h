#pragma once

// Base of the hand-written table rows of the per-user stores. A row class
// carries its own CREATE text, the statements added after its table's first
// version (accessorySql: ALTER TABLE ... ADD, triggers), its own INSERT and
// UPDATE (run on its store; they answer the statement text), and copies a
// result row into its fields. This base answers every operation with nothing.
//
// Rows are plain records used on one thread at a time; nothing fails loudly.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/store/SVJsonParse.h"
#include "platform/runtime/core/Object.h"

class SQLiteResultSet;

class TableObject : public rt::Object {
 public:
  std::string className() const override { return "TableObject"; }

  // The CREATE TABLE (IF NOT EXISTS) text of the row class, or nothing.
  virtual std::optional<std::string> createTableSql() const { return std::nullopt; }
  // Statements run after the create, in order.
  virtual std::vector<std::string> accessorySql() const { return {}; }
  virtual std::optional<std::string> getRecordeFromDatabase() const { return std::nullopt; }

  // Runs the row's own INSERT / UPDATE on its store; the statement text, or
  // nothing for a class that has none.
  virtual std::optional<std::string> toInsertSql() { return std::nullopt; }
  virtual std::optional<std::string> toUpdateSql() { return std::nullopt; }
  virtual int insertIntoDatabase() { return 0; }
  virtual bool updataDatabase() { return false; }
  virtual bool deleteRecordFromDatabase() { return false; }

  // Copies the current row into the fields, column by column.
  virtual void getDataFromFMResultSet(const SQLiteResultSet& row) { (void)row; }

  // One record of class T per dictionary element of the array, filled through
  // SVJsonParse; other elements are skipped. Empty (nil) when none was made or T
  // does not adopt SVJsonParse.
  template <typename T>
  static std::vector<std::shared_ptr<T>> getObjectArrFromJsonDic(const rt::Json& array) {
    std::vector<std::shared_ptr<T>> records;
    if constexpr (std::is_base_of_v<SVJsonParse, T>) {
      if (!array.is_array()) return records;
      for (const auto& element : array) {
        if (!element.is_object()) continue;
        auto record = std::make_shared<T>();
        record->getDataFromJsonDictionary(element);
        records.push_back(std::move(record));
      }
    }
    return records;
  }
};

// How a store is told which row class to make: a maker of new instances. A
// maker of something that is not a TableObject is refused by the store.
using SVRowClass = std::shared_ptr<rt::Object> (*)();

template <typename T>
std::shared_ptr<rt::Object> svRowClass() {
  return std::make_shared<T>();
}

// The rows of a store answer as T (rows of another class are left out).
template <typename T>
std::vector<std::shared_ptr<T>> svRowsAs(const std::vector<std::shared_ptr<TableObject>>& rows) {
  std::vector<std::shared_ptr<T>> typed;
  typed.reserve(rows.size());
  for (const auto& row : rows) {
    if (auto cast = std::dynamic_pointer_cast<T>(row)) typed.push_back(std::move(cast));
  }
  return typed;
}

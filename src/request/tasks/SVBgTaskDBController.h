#pragma once

// The controller of the background-task table: made only when the signed-in
// user's schema database exists or can be created (create() answers nullptr
// otherwise), on that user's file for the rest of its life. Works on task
// records (SVBackGroundTask::toDictionary). One caller at a time (the runner
// holds its lock); failures are NO, or nothing for a select.

#include <memory>
#include <optional>

#include "foundation/schema/SVSQLiteConntroller.h"
#include "request/tasks/SVBgTaskTable.h"

class SVBgTaskDBController : public SVSQLiteConntroller {
 public:
  static std::shared_ptr<SVBgTaskDBController> create() { return make<SVBgTaskDBController>(); }

  std::string className() const override { return "SVBgTaskDBController"; }
  void init() override { table_ = std::make_shared<SVBgTaskTable>(); }

  // Stores the whole record (replacing the row of its uuid).
  bool insterTask(const rt::Json& record);
  // Rewrites the row of the record's uuid with the whole record.
  bool updateTask(const rt::Json& record);
  // Deletes the row of the record's uuid.
  bool deleteTask(const rt::Json& record);
  std::optional<rt::Json> selectTask(const rt::Json& conditions);

  const std::shared_ptr<SVBgTaskTable>& table() const { return table_; }

 private:
  static rt::Json uuidCondition(const rt::Json& record);

  std::shared_ptr<SVBgTaskTable> table_;
};

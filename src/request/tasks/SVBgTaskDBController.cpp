/*
 * Passes task records on to the task table, limiting updates and deletes to the row whose uuid the
 * record carries.
 */
#include "request/tasks/SVBgTaskDBController.h"

#include "platform/runtime/values/JsonValue.h"

// A record {"uuid":"a","state":4} gives {"uuid":"a"}, so its other fields never narrow the match.
rt::Json SVBgTaskDBController::uuidCondition(const rt::Json& record) {
  return rt::Json{{"uuid", rt::valueForKey(record, "uuid")}};
}

bool SVBgTaskDBController::insterTask(const rt::Json& record) { return table_->insertTable(record); }

bool SVBgTaskDBController::updateTask(const rt::Json& record) {
  return table_->updateTask(record, uuidCondition(record));
}

bool SVBgTaskDBController::deleteTask(const rt::Json& record) { return table_->deleteTable(uuidCondition(record)); }

std::optional<rt::Json> SVBgTaskDBController::selectTask(const rt::Json& conditions) {
  return table_->selectTable(conditions);
}

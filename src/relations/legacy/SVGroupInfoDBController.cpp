/*
 * Passes group-info reads and writes straight to one table object. That object is created in init,
 * so init must run before any other call here.
 */
#include "relations/legacy/SVGroupInfoDBController.h"

void SVGroupInfoDBController::init() {
  table_ = std::make_shared<SVGroupInfoTabel>();
  chain_ = std::make_shared<SVTheChainTabel>();
}

std::optional<rt::Json> SVGroupInfoDBController::selectGroupInfo() { return table_->selectGroupInfoTable(); }

std::optional<rt::Json> SVGroupInfoDBController::doDBSelectGroupInfo(const std::string& groupId) {
  // The id is matched as text against classId.
  return table_->doSelectIDGroupInfo({{"classId", groupId}});
}

bool SVGroupInfoDBController::insertWithGroupInfoTableModel(const rt::Json& row) {
  return table_->insertGroupInfoTable(row);
}

bool SVGroupInfoDBController::deleteGroupInfoTable() { return table_->deleteGroupInfoTable(); }

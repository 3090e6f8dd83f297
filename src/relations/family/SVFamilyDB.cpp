/*
 * Answers family relation lookups from a database file in the app bundle. The shared instance sets
 * up its connection once, before its first use. Each query then holds the mutex while it opens the
 * connection, copies rows into models and closes it again.
 */
#include "relations/family/SVFamilyDB.h"

#include "foundation/sqlite/SQLiteResultSet.h"
#include "foundation/support/SharedInstance.h"
#include "platform/runtime/app/Bundle.h"

std::shared_ptr<SVFamilyDB> SVFamilyDB::shareInstance() {
  return SharedInstance<SVFamilyDB>::get([] {
    auto instance = std::make_shared<SVFamilyDB>();
    instance->buildDatabase();
    return instance;
  });
}

void SVFamilyDB::buildDatabase() {
  // std::mutex is not recursive, so code holding this lock must not call another method here that
  // takes it.
  std::lock_guard lock(mutex_);
  // If the resource was missing, familyDb_ is still null and a later call looks for it again.
  if (familyDb_) return;
  if (auto path = rt::Bundle::main().pathForResource("family", "db")) {
    familyDb_ = SQLiteConnection::connectionWithPath(*path);
  }
}

std::shared_ptr<SVFamilyModels> SVFamilyDB::getRelationIdWithSex1(int relationSex, int familySex) {
  std::lock_guard lock(mutex_);
  if (!familyDb_ || !familyDb_->open()) return nullptr;
  auto list = SVModel::make<SVFamilyModels>();
  auto rows = familyDb_->executeQuery("SELECT * FROM FAMILY_RELATION WHERE RELATION_SEX = ? and FAMILY_SEX = ?",
                                      {relationSex, familySex});
  while (rows && rows->next()) list->items().push_back(SVModel::make<SVFamilyModel>()->getModelFromResultSet(*rows));
  // The result set is released before the connection it reads from is closed.
  rows.reset();
  familyDb_->close();
  return list;
}

std::shared_ptr<SVFamilyModel> SVFamilyDB::getRelationIdWithFamilyId(int familyId, int relationSex) {
  std::lock_guard lock(mutex_);
  if (!familyDb_ || !familyDb_->open()) return nullptr;
  std::shared_ptr<SVFamilyModel> first;
  auto rows = familyDb_->executeQuery("SELECT * FROM FAMILY_RELATION WHERE FAMILY_ID = ? and RELATION_SEX = ?",
                                      {familyId, relationSex});
  if (rows && rows->next()) first = SVModel::make<SVFamilyModel>()->getModelFromResultSet(*rows);
  rows.reset();
  familyDb_->close();
  return first;
}

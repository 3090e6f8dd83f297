#pragma once

// SVFamilyDB: the read-only family relation table of the bundle's family.db:
// which relation codes a person may give a relative of a sex, and by which
// code the relative answers. It owns one connection on the resource file,
// made once, opened and closed per query (under its own mutex). Answers nil
// when the file is missing or does not open.

#include <memory>
#include <mutex>

#include "foundation/store/SVDB.h"
#include "relations/family/SVFamilyModel.h"

class SVFamilyDB : public SVDB {
 public:
  static std::shared_ptr<SVFamilyDB> shareInstance();

  // Makes the connection on the bundle's family.db when there is none.
  void buildDatabase();
  // Every row of the namer's sex and the relative's sex, in table order;
  // empty when none; nil when the file does not open.
  std::shared_ptr<SVFamilyModels> getRelationIdWithSex1(int relationSex, int familySex);
  // The first row of the code and the namer's sex; nil when none.
  std::shared_ptr<SVFamilyModel> getRelationIdWithFamilyId(int familyId, int relationSex);

 private:
  std::mutex mutex_;  // guards familyDb_ and each query on it
  std::shared_ptr<SQLiteConnection> familyDb_;
};

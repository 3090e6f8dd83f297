#pragma once

// Base of the relation store's row models: what the store asks of a row
// beyond SVTableModel's statement heads. storageDictionary is what an insert
// writes (only columns of the model's table, plus keys the store drops:
// "updateType" and "__className"); keyDictionary is what a batch delete
// matches. Plain models; one thread at a time.

#include "foundation/model/profile/SVTableModel.h"

class RelationRowModel : public SVTableModel {
 public:
  virtual rt::Json storageDictionary() const { return toDictionary(); }
  virtual rt::Json keyDictionary() const = 0;
};

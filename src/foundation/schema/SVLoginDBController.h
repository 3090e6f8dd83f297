#pragma once

// The controller of the login table: made only when the schema database
// exists or can be created (SVLoginDBController::create answers nullptr
// otherwise); forwards to its SVUserTabel. One thread.

#include <memory>

#include "foundation/schema/SVSQLiteConntroller.h"
#include "foundation/schema/SVUserTabel.h"

class SVLoginDBController : public SVSQLiteConntroller {
 public:
  static std::shared_ptr<SVLoginDBController> create() { return make<SVLoginDBController>(); }

  std::string className() const override { return "SVLoginDBController"; }
  void init() override { userTabel_ = std::make_shared<SVUserTabel>(); }

  std::optional<rt::Json> selectUserLogin() { return userTabel_->selectUserLogin(); }
  bool deleteUserLoginTable() { return userTabel_->deleteUserLoginTable(); }
  bool updateWithUserLoginTableModel(const rt::Json& record) {
    return userTabel_->updateWithUserLoginTableModel(record);
  }

  // No caller: kept because the user table may be read or replaced by the controller's owner.
  const std::shared_ptr<SVUserTabel>& userTabel() const { return userTabel_; }
  void setUserTabel(std::shared_ptr<SVUserTabel> table) { userTabel_ = std::move(table); }

 private:
  std::shared_ptr<SVUserTabel> userTabel_;
};

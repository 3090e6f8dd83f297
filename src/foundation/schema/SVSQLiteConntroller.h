#pragma once

// Base of the table controllers of the per-user schema database: a controller
// is made only when the signed-in user's schema database exists or can be
// created (make<T>() answers nullptr otherwise), and then makes its table
// helpers in its init. Objects are made one by one (no shared instance).
// One caller thread; failures are nullptr.

#include <memory>

#include "foundation/helpers/SVShare.h"
#include "foundation/schema/SVSQLiteCreate.h"

class SVSQLiteConntroller : public SVShare {
 public:
  std::string className() const override { return "SVSQLiteConntroller"; }

  // A new T after its init, or nullptr when the schema database cannot be created.
  template <typename T>
  static std::shared_ptr<T> make() {
    if (!SVSQLiteCreate::createDatasbase()) return nullptr;
    auto controller = std::make_shared<T>();
    controller->init();
    return controller;
  }

  virtual void init() {}
};

#pragma once

// ModifyDelegate: the host of an SVMSModifyView. commitToModify is called
// once per accepted input with a dictionary holding the one key of the
// dialog's type, and the dialog itself (hosts with several dialogs tell them
// apart by its tag). Main thread; held weakly by the dialog.

#include <memory>

#include "platform/runtime/core/Json.h"

class SVMSModifyView;

class ModifyDelegate {
 public:
  virtual ~ModifyDelegate() = default;
  virtual void commitToModify(const rt::Json& values, const std::shared_ptr<SVMSModifyView>& modifyView) = 0;
};

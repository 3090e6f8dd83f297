#pragma once

// Registers the contacts screens that others make by class name with
// rt::ClassRegistry: "SVURContactViewController", the contacts tab and the
// contact picker. Idempotent and thread-safe; called at start-up by the
// application shell and by tests.
void registerContactsScreens();

#pragma once

// Registers what others make by class name from the class pages with
// rt::ClassRegistry: the class list "SVMSClassListViewController" (opened by
// a personal space) and the archived class record "SVMSclassInfoModel".
// Idempotent and thread-safe; called at start-up by the application shell
// and by tests.
void registerClassInfoScreens();

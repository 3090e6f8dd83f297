#pragma once

// Registers the classes of the relation area that are made by class name (the
// notification store makes SVNotificationModel and SVNotificationModels by
// name) with rt::ClassRegistry, and installs the maker of the user-list
// refreshes into the request layer. Idempotent and thread-safe; called at start-up
// and by tests before the first lookup by name.
void registerRelationsClasses();

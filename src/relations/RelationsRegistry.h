#pragma once

// Registers the classes of the relation area that are made by class name (the
// notification store makes SVNotificationModel and SVNotificationModels by
// name, the discussion list its elements) with rt::ClassRegistry, and
// installs the relation area's services below it: the maker of the user-list
// refreshes (request layer), the relation store of the store facade and the
// member and group-info lookups of the schema database (foundation). Idempotent and thread-safe; called at start-up
// and by tests before the first lookup by name.
void registerRelationsClasses();

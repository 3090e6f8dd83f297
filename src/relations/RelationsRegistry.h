#pragma once

#include <functional>

// Registers the classes of the relation area that are made by class name (the
// notification store makes SVNotificationModel and SVNotificationModels by
// name, the discussion list its elements) with rt::ClassRegistry, and
// installs the relation area's services below it: the maker of the user-list
// refreshes (request layer), the relation store of the store facade and the
// member and group-info lookups of the schema database (foundation).
// Idempotent and thread-safe; called at start-up and by tests before the
// first lookup by name.
void registerRelationsClasses();

// What the application shell gives the relation area: the setter of its
// relation-fetch flag ("hasFetchRelation"). The synchroniser sets it (true)
// at its first reply; the relation store clears it (false) when it starts a
// new file. The shell installs it once at start-up; nullptr removes it.
// Thread-safe; the setter always runs on the main queue (at once when the
// change happens there, else posted to it).
struct RelationShellHooks {
  std::function<void(bool fetched)> setHasFetchRelation;
};
void installRelationShellHooks(RelationShellHooks hooks);

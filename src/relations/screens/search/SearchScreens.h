#pragma once

// Registers the search screens that others make by class name with
// rt::ClassRegistry: "SVURAddFriendVC" (the add-friend menu),
// "SVURSearchAllTypeRelation" (the search by id), "SVURAddFriendViewController"
// (the name search results) and "SVSearchFriendViewController" (the people
// search). Idempotent; called at start-up by the application shell and by
// tests.
void registerSearchScreens();

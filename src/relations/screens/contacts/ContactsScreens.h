#pragma once

// Registers the contacts screens that others make by class name with
// rt::ClassRegistry: "SVURContactViewController", the contacts tab and the
// contact picker; the member list and the class list; "SVURNewFriendController",
// the relation requests behind "新的朋友" and "群验证消息"; and
// "SVGroupListViewController", the group chooser of mass sending. Idempotent and thread-safe; called at start-up by the
// application shell and by tests.
void registerContactsScreens();

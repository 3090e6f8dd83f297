#pragma once

// Registers the classes of the chat that are re-created by class name (the
// content models and articles inside a message's archived content) with
// rt::ClassRegistry. Idempotent and thread-safe; installChatStore() calls it.
void registerChatClasses();

#pragma once

// Start-up installation of the chat store: registers the chat classes
// (registerChatClasses), makes SVChatDB the store facade's chat store
// (SVSqliteMgr) and the root operation's chat store (the incoming pipeline
// SVCHChatDbOperation and SVChatDB behind RootChatStore). Called by the
// application shell at launch and by tests; calling it again is harmless.

void installChatStore();

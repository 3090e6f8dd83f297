#pragma once

// Registers the chat's screens that others make by class name with
// rt::ClassRegistry: "SVKPRecentlyMainViewController", the recent list of the
// root screen's second tab, "SVChatViewController", the conversation screen,
// "SVPhotoOperateViewController", the picture screen, and
// "SVVideoPreviewViewController", the drawing-recording viewer,
// "SVMenuWebViewController", a public account's menu page (WebPageInputs), and
// "SVMoveBrowContenntViewController", a broadcast or homework notice in full
// (BroadcastPageInputs), "SVMoveBrowViewController", the broadcast composer
// (BroadcastComposerInputs); and installs the relation names the incoming
// pipeline gives senders and new conversations. Idempotent and thread-safe; called at start-up by
// the application shell and by tests.
void registerChatScreens();

#pragma once

// Start-up installation of the friend zone's services: makes SVFDNewMsgNotify
// the root operation's friend-zone notice store and registers the friend
// zone's models with the class registry, so the model cache re-creates them.
// Called by the application shell at launch and by tests; calling it again
// is harmless.

void installFriendZoneServices();
void registerFriendZoneClasses();

#pragma once

// Registers the friend zone's screens that others make by class name with
// rt::ClassRegistry: the album picker ("SVFZAssetPickerController") and the
// picked-photo browser ("SVFZPickImageBrowserViewController"), and the
// notice list ("SVFZNewMsgNotifyViewController"), the timeline
// ("SVFZMainViewController"), the post detail ("SVFZCommentViewController")
// and one user's post page ("SVFZUserViewController"). Idempotent;
// called at start-up by the application shell and by tests.
void registerFriendZoneScreens();

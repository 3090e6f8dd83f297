#pragma once

// Registers what other screens make by class name from the public-account
// and class pages with rt::ClassRegistry: "SVURServiceController" (the
// followed accounts, opened by the contacts tab), "SVURPublicCodeSearchController"
// (the account and group search), "SVURpublicHistoryViewController" (an
// account's past messages), and everything registerClassInfoScreens
// registers. Idempotent and thread-safe; called at start-up by the
// application shell and by tests.
void registerAccountScreens();

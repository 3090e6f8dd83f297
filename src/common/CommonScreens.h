#pragma once

// Registers the shared screens that others make by class name with
// rt::ClassRegistry: QRScannerInputs::kScanner, the QR scanner behind the
// recent list's "扫一扫", and "SVWorkNoticWebViewController", the
// homework-notice page behind a notice bubble with an address (its
// WebPageInputs). Idempotent; called at start-up by the application shell and
// by tests.
void registerCommonScreens();

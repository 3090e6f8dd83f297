#pragma once

// NdUncaughtExceptionHandler: installs the crash report writer as the
// process's uncaught-exception handler. The writer appends one report per
// crash to Documents/Exception/Exception.txt (UTF-8):
//   "\n\n=============异常崩溃报告=============时间:<yyyy-MM-dd HH:mm:ss>\nname:\n<name>
//    \nreason:\n<reason>\ncallStackSymbols:\n<frames, one per line>"
// The folder and the file are made when missing (a folder left without its
// file still gets the report). The writer runs on the thread that raised,
// once, as the process ends; it takes no lock of its own and reports nothing.
//
// Static operations; stateless.

#include <filesystem>
#include <string>

#include "platform/device/UncaughtExceptionHandler.h"

class NdUncaughtExceptionHandler {
 public:
  static constexpr const char* kFolderName = "Exception";
  static constexpr const char* kFileName = "Exception.txt";

  static void setDefaultHandler();
  static device::UncaughtExceptionHandlerFunction getHandler();
  static std::filesystem::path applicationDocumentsDirectory();

  // The report text of `report` at the current local time.
  static std::string reportText(const device::ExceptionReport& report);
  // Appends the report; false when the folder or the file could not be made
  // or written.
  static bool writeReport(const device::ExceptionReport& report);
};

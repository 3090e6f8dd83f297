/*
 * Formats an uncaught exception as text and appends it to a file under the documents folder. The
 * installed handler is a plain function that passes the report to writeReport, which builds the
 * path, makes the folder and then writes.
 */
#include "app/shell/NdUncaughtExceptionHandler.h"

#include <fmt/format.h>

#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/time/Date.h"
#include "platform/runtime/time/DateFormatter.h"

namespace {

// The result is dropped because the handler has no caller to tell about a failed write.
void uncaughtExceptionHandler(const device::ExceptionReport& report) {
  (void)NdUncaughtExceptionHandler::writeReport(report);
}

// Puts line breaks only between frames: two frames give one break, and an empty list gives empty
// text.
std::string joinedFrames(const std::vector<std::string>& frames) {
  std::string joined;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += frames[i];
  }
  return joined;
}

}  // namespace

void NdUncaughtExceptionHandler::setDefaultHandler() { device::UncaughtException::setHandler(uncaughtExceptionHandler); }

device::UncaughtExceptionHandlerFunction NdUncaughtExceptionHandler::getHandler() {
  return device::UncaughtException::getHandler();
}

std::filesystem::path NdUncaughtExceptionHandler::applicationDocumentsDirectory() {
  return rt::Home::shared().documents();
}

// The time is taken when the text is built, not from the report itself.
std::string NdUncaughtExceptionHandler::reportText(const device::ExceptionReport& report) {
  const std::string time = rt::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(rt::Date::now());
  return fmt::format("\n\n=============异常崩溃报告=============时间:{}\nname:\n{}\nreason:\n{}\ncallStackSymbols:\n{}", time,
                     report.name, report.reason, joinedFrames(report.callStackSymbols));
}

bool NdUncaughtExceptionHandler::writeReport(const device::ExceptionReport& report) {
  const auto folder = applicationDocumentsDirectory() / kFolderName;
  // The folder must exist before the append, so a failure here ends the attempt.
  if (!rt::Files::createDirectories(folder).ok()) return false;
  // Appending makes the file when it is missing, also when the folder was
  // left without it.
  return rt::Files::append(folder / kFileName, reportText(report)).ok();
}

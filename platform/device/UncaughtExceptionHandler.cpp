/*
 * Turns an uncaught C++ exception into a call of an installed function, by way of std::terminate.
 * The first setHandler call also installs the hook; later calls only swap the function. The hook
 * builds a report with currentReport, passes it on and then hands over to the terminate handler
 * that was there before.
 */
#include "platform/device/UncaughtExceptionHandler.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace device {

namespace {

std::atomic<UncaughtExceptionHandlerFunction> gUncaughtHandler{nullptr};
std::atomic<bool> gTerminateHookInstalled{false};
std::terminate_handler gPreviousTerminate = nullptr;

std::string demangledName(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

[[noreturn]] void uncaughtTerminateHook() {
  static std::atomic<bool> reported{false};
  // std::terminate can also run without an exception, and then there is no report. The exchange
  // stops a second one, even if the handler itself ends in std::terminate.
  if (std::current_exception() && !reported.exchange(true)) {
    if (auto handler = gUncaughtHandler.load()) handler(UncaughtException::currentReport());
  }
  if (gPreviousTerminate) gPreviousTerminate();
  // Reached when there is no previous handler or it returns, since a terminate handler must not
  // return.
  std::abort();
}

}  // namespace

void UncaughtException::setHandler(UncaughtExceptionHandlerFunction handler) {
  gUncaughtHandler = handler;
  if (!gTerminateHookInstalled.exchange(true)) gPreviousTerminate = std::set_terminate(uncaughtTerminateHook);
}

UncaughtExceptionHandlerFunction UncaughtException::getHandler() { return gUncaughtHandler.load(); }

ExceptionReport UncaughtException::currentReport() {
  ExceptionReport report;
  if (auto* type = abi::__cxa_current_exception_type()) report.name = demangledName(type->name());
  if (auto current = std::current_exception()) {
    // Rethrowing is the way to reach the message; a type outside std::exception leaves the reason
    // empty.
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      report.reason = e.what();
    } catch (...) {
    }
  }
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, count), std::free);
  // The array and its strings are one malloc block, so the strings are copied out and a single
  // free releases it.
  if (symbols) {
    for (int i = 0; i < count; ++i) report.callStackSymbols.emplace_back(symbols.get()[i]);
  }
  return report;
}

bool UncaughtException::raiseForTesting(const ExceptionReport& report) {
  auto handler = gUncaughtHandler.load();
  if (!handler) return false;
  handler(report);
  return true;
}

}  // namespace device

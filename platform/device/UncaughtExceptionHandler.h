#pragma once

// device::UncaughtException: the process's handler of an exception that
// nothing caught. The installed handler is a plain function, called with the
// exception's name (its type), reason (its message) and call-stack symbols on
// the thread that raised, just before the process ends.
//
// Installing a handler also installs a std::terminate hook that turns the
// uncaught C++ exception into that call and then aborts as before. The
// handler runs once per process. raiseForTesting runs the installed handler
// with a report, without ending the process (a test hook).
//
// Thread-safe: the handler is one atomic function pointer.

#include <string>
#include <vector>

namespace device {

struct ExceptionReport {
  std::string name;
  std::string reason;
  std::vector<std::string> callStackSymbols;
};

using UncaughtExceptionHandlerFunction = void (*)(const ExceptionReport& report);

class UncaughtException {
 public:
  static void setHandler(UncaughtExceptionHandlerFunction handler);
  static UncaughtExceptionHandlerFunction getHandler();

  // The report of the exception being handled now (std::current_exception),
  // with the calling thread's stack.
  static ExceptionReport currentReport();
  // Runs the installed handler with `report`; false when none is installed.
  static bool raiseForTesting(const ExceptionReport& report);
};

}  // namespace device

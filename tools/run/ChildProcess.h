#pragma once

// ChildProcess: a program started with its standard output on a pipe, read a
// line at a time with a bound on the wait. The run command starts each demo
// client as one, so that two clients with their own process-wide sessions run
// at once against one stand-in. Standard error is left to the terminal unless
// a file is named for it; standard input is ours unless the child is given
// lines to read, as a person types them in its terminal.
//
// Owned by one thread. A child still running when the object goes is killed
// and reaped. Failures to start come back as a Status.

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/core/Status.h"

namespace run {

class ChildProcess {
 public:
  enum class Input { Ours, Lines };

  // The child runs in `workingFolder` when one is given, else in ours; its
  // standard error goes to `errorFile` (made anew) when one is given; with
  // Input::Lines its standard input is a pipe that writeLine() fills.
  static rt::Result<std::unique_ptr<ChildProcess>> start(const std::string& program,
                                                        const std::vector<std::string>& arguments,
                                                        const std::string& workingFolder = {},
                                                        const std::string& errorFile = {},
                                                        Input input = Input::Ours);

  // Writes the line and its newline to the child's standard input; false
  // when the child reads none or has gone (a pipe without reader does not
  // end this process).
  bool writeLine(const std::string& line);
  // The child's standard input ends.
  void closeInput();

  // The next whole line (without its newline), or nothing when the time runs
  // out or the child closed its output.
  std::optional<std::string> readLine(std::chrono::milliseconds timeout);

  // The exit code once the child ends within the time; nothing otherwise.
  // A child ended by a signal reports 128 + the signal number.
  std::optional<int> wait(std::chrono::milliseconds timeout);

  ChildProcess(pid_t pid, int output, int input = -1) : pid_(pid), output_(output), input_(input) {}
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

 private:
  std::optional<std::string> takeLine();
  // Reads what the child wrote within the time into buffer_; false when
  // nothing came or the output is closed.
  bool fill(std::chrono::milliseconds timeout);

  pid_t pid_;
  int output_;
  int input_;
  std::string buffer_;
  bool closed_ = false;
  std::optional<int> exitCode_;
};

}  // namespace run

/*
 * Runs a program with its output on a pipe and hands that output out as lines. start() builds the
 * pipes, spawns the child and passes our ends to the object, which closes them when it goes.
 * fill() is the one place that reads the pipe; it appends to buffer_, from which takeLine() cuts
 * lines, and sets closed_ at the end of output. readLine() and wait() both call it, so output
 * gathered while waiting can still be read afterwards.
 */
#include "tools/run/ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <thread>

extern char** environ;

namespace run {

using Clock = std::chrono::steady_clock;

rt::Result<std::unique_ptr<ChildProcess>> ChildProcess::start(const std::string& program,
                                                             const std::vector<std::string>& arguments,
                                                             const std::string& workingFolder,
                                                             const std::string& errorFile, Input input) {
  // Close-on-exec keeps these descriptors out of other programs this process starts; a stray copy
  // of a write end would hold back the end of output. The dup2 actions below make copies without
  // that flag for the child.
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return rt::Status::Error("run", errno, std::string("pipe: ") + std::strerror(errno));
  int inputEnds[2] = {-1, -1};
  if (input == Input::Lines && pipe2(inputEnds, O_CLOEXEC) != 0) {
    const int error = errno;
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return rt::Status::Error("run", error, std::string("pipe: ") + std::strerror(error));
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  if (inputEnds[0] >= 0) posix_spawn_file_actions_adddup2(&actions, inputEnds[0], STDIN_FILENO);
  // Opened before the change of folder, so a relative name is ours.
  if (!errorFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  }
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());

  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  // The pointers lead into argv's strings, so they are taken only once argv is complete. The
  // closing null ends the list for the child.
  for (auto& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own copy by now. While ours stayed open, reading would never come to the end
  // of the output.
  close(pipeEnds[1]);
  if (inputEnds[0] >= 0) close(inputEnds[0]);
  // posix_spawn returns the error number instead of setting errno.
  if (spawned != 0) {
    close(pipeEnds[0]);
    if (inputEnds[1] >= 0) close(inputEnds[1]);
    return rt::Status::Error("run", spawned, "cannot start " + program + ": " + std::strerror(spawned));
  }
  return std::make_unique<ChildProcess>(pid, pipeEnds[0], inputEnds[1]);
}

bool ChildProcess::writeLine(const std::string& line) {
  if (input_ < 0) return false;
  // A child that has gone leaves a pipe without reader: the write fails
  // instead of ending this process.
  signal(SIGPIPE, SIG_IGN);
  const std::string text = line + "\n";
  std::size_t written = 0;
  // A pipe may take only part of the text, so the rest is offered again; the call blocks while the
  // pipe is full.
  while (written < text.size()) {
    const ssize_t count = write(input_, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    written += static_cast<std::size_t>(count);
  }
  return true;
}

void ChildProcess::closeInput() {
  if (input_ >= 0) close(input_);
  // The -1 makes a second call, or the destructor's, do nothing and turns later writeLine() calls
  // into false.
  input_ = -1;
}

ChildProcess::~ChildProcess() {
  // A known exit code means the child was already reaped and its number may belong to another
  // process, so it must not be signalled. Otherwise the wait after the kill keeps a zombie from
  // staying behind.
  if (!exitCode_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  close(output_);
  closeInput();
}

std::optional<std::string> ChildProcess::takeLine() {
  const auto end = buffer_.find('\n');
  if (end == std::string::npos) return std::nullopt;
  std::string line = buffer_.substr(0, end);
  buffer_.erase(0, end + 1);
  return line;
}

// Does at most one successful read, which may bring part of a line or several. False covers both a
// timeout and the end of output; closed_ tells them apart.
bool ChildProcess::fill(std::chrono::milliseconds timeout) {
  if (closed_) return false;
  const auto deadline = Clock::now() + timeout;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd descriptor{output_, POLLIN, 0};
    // A negative time would make poll wait without limit, hence the floor of 0.
    const int ready = poll(&descriptor, 1, static_cast<int>(std::max<long>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char chunk[4096];
    const ssize_t count = read(output_, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      closed_ = true;
      return false;
    }
    buffer_.append(chunk, static_cast<size_t>(count));
    return true;
  }
}

// Lines already buffered are given even with a timeout of 0. After the output closes, unfinished
// text counts as a last line: "a\nb" gives a, then b, then nothing. On a timeout, a partial line
// stays buffered for the next call.
std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (true) {
    if (auto line = takeLine()) return line;
    if (closed_) {
      if (buffer_.empty()) return std::nullopt;
      std::string rest;
      rest.swap(buffer_);
      return rest;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    fill(left);
  }
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
  // A reaped child cannot be waited for twice, so the first result is kept.
  if (exitCode_) return exitCode_;
  const auto deadline = Clock::now() + timeout;
  while (true) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // For example, a child ended by SIGKILL (9) reports 137.
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exitCode_;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    // Output is gathered meanwhile (not consumed), so a chatty child never
    // blocks on a full pipe.
    if (!fill(std::chrono::milliseconds(5))) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace run

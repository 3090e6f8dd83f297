/*
 * Turns the text of a track into a list of timed fixes, refusing the whole track at its first bad
 * line instead of returning part of it. readResource finds a path and hands it to read, which
 * loads the file and hands its text to parse, where the format's rules are kept. The size is
 * checked both in read and in parse, because parse can be called with text that came from no file.
 */
#include "tools/run/TrackFile.h"

#include <charconv>
#include <cmath>

#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/storage/Files.h"

namespace run {

namespace {

rt::Status lineError(std::size_t line, const std::string& why) {
  return rt::Status::Error("run.track", 1, "line " + std::to_string(line) + ": " + why);
}

// The next blank-separated word of `rest`, taken off it.
std::string_view nextWord(std::string_view& rest) {
  // A carriage return counts as a blank, so lines ending in CR LF leave no extra word behind.
  const auto start = rest.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  const auto end = rest.find_first_of(" \t\r");
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
  return word;
}

// The whole word has to be the number: "12x" stops early and is refused. from_chars also accepts
// "inf" and "nan", which isfinite turns away. An empty word, as from a missing field, fails too.
bool number(std::string_view word, double& value) {
  if (word.empty()) return false;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size() && std::isfinite(value);
}

}  // namespace

rt::Result<std::vector<geo::ScriptedFix>> TrackFile::parse(std::string_view text) {
  if (text.size() > kMaxBytes)
    return rt::Status::Error("run.track", 1, "the track is larger than " + std::to_string(kMaxBytes) + " bytes");
  std::vector<geo::ScriptedFix> track;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    const auto newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    // The last line may lack its newline; then all the text is taken off and the loop ends.
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    // Skipped lines are counted too, so the number in an error is the line's place in the file.
    ++lineNumber;
    std::string_view rest = line;
    const std::string_view first = nextWord(rest);
    // Only a '#' that starts the first word makes a comment; after the coordinates it is a fourth
    // word and is refused below.
    if (first.empty() || first.front() == '#') continue;
    geo::ScriptedFix fix;
    if (!number(first, fix.atSeconds) || fix.atSeconds < 0 || fix.atSeconds > kMaxSeconds)
      return lineError(lineNumber, "the time is no number of seconds from 0 to 86400");
    // Equal times pass: 10 after 10 is kept, 9 after 10 is refused.
    if (!track.empty() && fix.atSeconds < track.back().atSeconds)
      return lineError(lineNumber, "the time goes back");
    if (!number(nextWord(rest), fix.coordinate.latitude) || std::fabs(fix.coordinate.latitude) > 90)
      return lineError(lineNumber, "the latitude is no number from -90 to 90");
    if (!number(nextWord(rest), fix.coordinate.longitude) || std::fabs(fix.coordinate.longitude) > 180)
      return lineError(lineNumber, "the longitude is no number from -180 to 180");
    if (!nextWord(rest).empty()) return lineError(lineNumber, "more than a time, a latitude and a longitude");
    // Checked before adding, so 10000 fixes are accepted and the next one is refused.
    if (track.size() == kMaxFixes)
      return rt::Status::Error("run.track", 1, "the track has more than " + std::to_string(kMaxFixes) + " fixes");
    track.push_back(fix);
  }
  if (track.empty()) return rt::Status::Error("run.track", 1, "the track has no fix");
  return track;
}

rt::Result<std::vector<geo::ScriptedFix>> TrackFile::read(const std::string& path) {
  std::error_code error;
  // Asked before reading, so that an oversized file is not loaded first.
  const auto size = std::filesystem::file_size(path, error);
  if (error) return rt::Status::Error("run.track", 1, "cannot read the track " + path + ": " + error.message());
  if (size > kMaxBytes)
    return rt::Status::Error("run.track", 1, "the track " + path + " is larger than " + std::to_string(kMaxBytes) +
                                                 " bytes");
  auto text = rt::Files::readAll(path);
  if (!text.ok()) return rt::Status::Error("run.track", 1, "cannot read the track " + path + ": " + text.status().message());
  auto track = parse(*text);
  if (!track.ok()) return rt::Status::Error("run.track", 1, path + ": " + track.status().message());
  return track;
}

rt::Result<std::vector<geo::ScriptedFix>> TrackFile::readResource(const std::string& name) {
  const auto path = rt::Bundle::main().pathForResource(name);
  if (!path) return rt::Status::Error("run.track", 1, "the resources have no " + name);
  return read(path->string());
}

}  // namespace run

#pragma once

// The screen driver's command table and the parsing of its lines: every
// command with how it is written, in the order "help" lists them, and the
// word and number splitting the commands share. Plain functions; no state.

#include <optional>
#include <string>
#include <utility>

namespace ui::script {

// The command word and the rest of the line, without surrounding blanks;
// both empty for a blank line.
std::pair<std::string, std::string> splitCommand(const std::string& line);

// A whole decimal number that is all of the text, or nothing.
std::optional<long> wholeNumber(const std::string& text);

// "help"'s text: every command's usage, wrapped under the first one.
std::string commandHelpText();

// The command words joined with ", ", for an unknown command's error.
std::string commandNames();

}  // namespace ui::script

// The automation driver's script language: one command a line, words separated by spaces or tabs,
// `#` outside quotes starts a comment, and a double-quoted part of a word may hold spaces and the
// escapes \" (a quote), \\ (a backslash) and \n (a line break). Quoted and plain parts written next
// to each other make one word (`a"b c"` is the word `ab c`), and `""` is an empty word.
//
// ParseScript reads the whole script and checks every command before the game starts, so a typo on
// the last line stops the run with exit status 2 instead of after a minute of play.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace driver {

// One command: its line number in the script (from 1) and its words, escapes already applied.
struct Command {
    int line = 0;
    std::vector<std::string> words;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// The words of one line (no line break in it); an empty list for a blank or comment-only line; a
// message for an unterminated quote or an unknown escape.
std::variant<std::vector<std::string>, std::string> SplitWords(std::string_view line);

// Every command of the script, in order, each checked by CheckCommand; the first fault otherwise.
// A trailing "\r" on a line (a script saved with Windows line ends) is ignored.
std::variant<std::vector<Command>, ScriptError> ParseScript(std::string_view text);

// Whether the words form a command the driver knows, with the right number of arguments and
// arguments that read as what they stand for (numbers, times, field names, value kinds). A message
// naming the fault and the command's usage otherwise.
std::optional<std::string> CheckCommand(const std::vector<std::string>& words);

// Number readers of the script, in the fixed culture (never the machine's locale). The whole text must
// be the number.
std::optional<double> ReadNumber(std::string_view text);
std::optional<long long> ReadInteger(std::string_view text);

}  // namespace driver

// Writes an argument list as the one command line a Windows program is
// handed, quoted by the platform's rules, so that splitting the line gives
// the list back: the tests' and the fuzz target's way to check the split.
// (The program itself joins a command's arguments without any quoting.)
#pragma once

#include <string>
#include <vector>

namespace quoting {

// The program name knows no backslash rules and cannot hold a double
// quote: it is put in quotes when it is empty or holds a blank.
inline std::string quoteProgramName(const std::string& name) {
  if (!name.empty() && name.find_first_of(" \t") == std::string::npos)
    return name;
  return "\"" + name + "\"";
}

// An argument with no blank and no double quote goes as it is; any other
// is put in quotes, each double quote escaped by a backslash and every run
// of backslashes before a double quote, or before the closing one, doubled.
inline std::string quoteArgument(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos)
    return argument;
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"')
      backslashes = 2 * backslashes + 1;
    quoted.append(backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

// The whole line: the name, then each argument after one blank.
inline std::string commandLineOf(const std::vector<std::string>& arguments) {
  std::string line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0)
      line += ' ';
    line += i == 0 ? quoteProgramName(arguments[i]) : quoteArgument(arguments[i]);
  }
  return line;
}

}  // namespace quoting

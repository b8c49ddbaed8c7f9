// Running a command line through the command interpreter.
//
// One search serves every platform: the interpreter named by COMSPEC or the
// fallback, the program file looked up under its own name (with the default
// extensions when it has none) and then along PATH.  The platform differences
// are the values of the CommandConventions the host hands out; the host
// also tests paths and starts programs.  Every block the search needs comes
// from the process heap and is released before the search returns.
#include "console_io/command.h"

#include <cstring>
#include <initializer_list>

#include "host/command_conventions.h"
#include "runtime/process.h"

namespace {

// A path the PATH walk builds holds at most 259 characters (260 bytes with
// its terminator); a longer PATH entry than 257 characters ends the walk
// before it could overflow that room.
constexpr size_t searchPathRoom = 260;
constexpr size_t longestPathEntry = 257;
// The command line handed to the program, counted as every argument with its
// separator or terminator plus two bytes, must stay below this size.
constexpr size_t commandLineBlockLimit = 32767;

// A block of the process heap, released when it goes out of scope.
class HeapBlock {
 public:
  HeapBlock(Process& process, size_t size)
      : process_(process), bytes_(static_cast<char*>(process.allocate(size))) {}
  ~HeapBlock() { process_.release(bytes_); }
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;

  char* bytes() const { return bytes_; }

 private:
  Process& process_;
  char* bytes_;
};

// What every step of one command search needs.
struct Search {
  Process& process;
  const CommandConventions& conventions;
  const char* const* arguments;  // ends with nullptr

  Host& host() const { return process.host(); }
};

CommandResult failed(HostError error) { return {-1, error}; }

bool hasStarted(const CommandResult& result) { return result.error == HostError::none; }

bool isDirectorySeparator(char c) { return c == '\\' || c == '/'; }

// The character after `c`.  In a double-byte code page a lead byte and the
// byte after it are one character, so a trail byte that happens to equal
// "\\" or "." is never taken for one.
const char* nextCharacter(Host& host, const char* c) {
  if (host.isLeadByte(static_cast<unsigned char>(*c)) && c[1] != '\0')
    return c + 2;
  return c + 1;
}

const char* findCharacter(Host& host, const char* text, char wanted) {
  for (const char* c = text; *c != '\0'; c = nextCharacter(host, c)) {
    if (*c == wanted)
      return c;
  }
  return nullptr;
}

bool endsWithDirectorySeparator(Host& host, const char* text) {
  const char* last = nullptr;
  for (const char* c = text; *c != '\0'; c = nextCharacter(host, c))
    last = c;
  return last != nullptr && isDirectorySeparator(*last);
}

// A path beginning with two separators names a network share; a refusal
// there does not stop the PATH walk, since the next share may answer.
bool isNetworkPath(const char* path) {
  return isDirectorySeparator(path[0]) && isDirectorySeparator(path[1]);
}

// --- starting a program file ---

size_t commandLineBlockSize(const char* const* arguments) {
  size_t size = 2;
  for (const char* const* argument = arguments; *argument != nullptr; ++argument)
    size += std::strlen(*argument) + 1;
  return size;
}

// The arguments joined by single blanks, exactly as they are: the
// interpreter is meant to see the command as it was typed.
void joinArguments(const char* const* arguments, char* line) {
  for (const char* const* argument = arguments; *argument != nullptr; ++argument) {
    if (argument != arguments)
      *line++ = ' ';
    size_t length = std::strlen(*argument);
    std::memcpy(line, *argument, length);
    line += length;
  }
  *line = '\0';
}

CommandResult startFile(const Search& search, const char* path) {
  size_t blockSize = commandLineBlockSize(search.arguments);
  if (blockSize >= commandLineBlockLimit)
    return failed(HostError::argumentsTooLong);
  HeapBlock commandLine(search.process, blockSize);
  if (commandLine.bytes() == nullptr)
    return failed(HostError::notEnoughMemory);
  joinArguments(search.arguments, commandLine.bytes());
  ProgramOutcome outcome =
      search.host().startAndWait({path, search.arguments, commandLine.bytes()});
  if (!outcome.started)
    return failed(outcome.error == HostError::none ? HostError::other : outcome.error);
  return {outcome.exitStatus, HostError::none};
}

CommandResult startIfExists(const Search& search, const char* path) {
  HostError error = search.host().testPath(path);
  if (error != HostError::none)
    return failed(error);
  return startFile(search, path);
}

// --- finding the program file under a path ---

// Where the file name of `path` starts: after its last directory separator,
// else after a drive prefix; nullptr for a bare file name.
const char* fileNamePart(Host& host, const char* path) {
  const char* afterSeparator = nullptr;
  for (const char* c = path; *c != '\0'; c = nextCharacter(host, c)) {
    if (isDirectorySeparator(*c))
      afterSeparator = c + 1;
  }
  if (afterSeparator != nullptr)
    return afterSeparator;
  const char* colon = findCharacter(host, path, ':');
  return colon != nullptr ? colon + 1 : nullptr;
}

size_t longestExtensionLength(const char* const* extensions) {
  size_t longest = 0;
  for (const char* const* extension = extensions; *extension != nullptr; ++extension) {
    size_t length = std::strlen(*extension);
    if (length > longest)
      longest = length;
  }
  return longest;
}

// Writes the three parts back to back, with a terminator, into `target`,
// which the caller sized for them.
void joinPath(char* target, const char* prefix, const char* path, const char* extension) {
  for (const char* part : {prefix, path, extension}) {
    size_t length = std::strlen(part);
    std::memcpy(target, part, length);
    target += length;
  }
  *target = '\0';
}

// Starts `prefix` + `path` itself, or, when the file name has no extension
// and the platform has default ones, the first of `path` + extension that
// exists.  A failed search reports the reason of its last test.
CommandResult startWithExtensions(const Search& search, const char* prefix, const char* path,
                                  const char* fileName) {
  const char* const* extensions = search.conventions.defaultExtensions;
  bool useAsGiven =
      findCharacter(search.host(), fileName, '.') != nullptr || extensions[0] == nullptr;
  if (useAsGiven && prefix[0] == '\0')
    return startIfExists(search, path);

  size_t room = std::strlen(prefix) + std::strlen(path) + longestExtensionLength(extensions) + 1;
  HeapBlock candidate(search.process, room);
  if (candidate.bytes() == nullptr)
    return failed(HostError::notEnoughMemory);
  if (useAsGiven) {
    joinPath(candidate.bytes(), prefix, path, "");
    return startIfExists(search, candidate.bytes());
  }
  HostError error = HostError::notFound;
  for (const char* const* extension = extensions; *extension != nullptr; ++extension) {
    joinPath(candidate.bytes(), prefix, path, *extension);
    error = search.host().testPath(candidate.bytes());
    if (error == HostError::none)
      return startFile(search, candidate.bytes());
  }
  return failed(error);
}

// Starts the program file named by `path`, without a PATH search.  A bare
// file name means the current directory, spelled out so that the host does
// not look anywhere else for it.
CommandResult startProgram(const Search& search, const char* path) {
  const char* fileName = fileNamePart(search.host(), path);
  if (fileName != nullptr)
    return startWithExtensions(search, "", path, fileName);
  const char currentDirectory[] = {'.', search.conventions.directorySeparator, '\0'};
  return startWithExtensions(search, currentDirectory, path, path);
}

// --- the PATH walk ---

// Copies the PATH entry at `cursor` into `entry` (searchPathRoom bytes) and
// moves `cursor` past it.  Runs of separators count as one; with quoted
// entries a double quote opens a part, copied without its quotes, in which
// the separator is an ordinary character.  Returns the entry's length; a
// length above longestPathEntry means the entry is too long (and is cut).
size_t nextPathEntry(const char*& cursor, const CommandConventions& conventions, char* entry) {
  while (*cursor == conventions.pathSeparator)
    ++cursor;
  size_t length = 0;
  bool quoted = false;
  for (; *cursor != '\0' && length <= longestPathEntry; ++cursor) {
    if (*cursor == '"' && conventions.quotedPathEntries) {
      quoted = !quoted;
      continue;
    }
    if (*cursor == conventions.pathSeparator && !quoted)
      break;
    entry[length++] = *cursor;
  }
  entry[length] = '\0';
  return length;
}

// Appends a directory separator (unless the entry ends with one) and the
// name.  Returns false when the result would not fit the search room.
bool appendName(Host& host, char* entry, size_t length, const char* name, char directorySeparator) {
  if (!endsWithDirectorySeparator(host, entry))
    entry[length++] = directorySeparator;
  size_t nameLength = std::strlen(name);
  if (length + nameLength >= searchPathRoom)
    return false;
  std::memcpy(entry + length, name, nameLength + 1);
  return true;
}

// Tries `name` in each directory of `pathValue` until one starts it.  The
// walk ends at an empty or over-long entry, at the end, or at a failure
// other than "not found" outside a network path; the result is then that of
// the last attempt, `firstAttempt` when there was none.
CommandResult searchPath(const Search& search, const char* name, const char* pathValue,
                         CommandResult firstAttempt) {
  HeapBlock entry(search.process, searchPathRoom);
  if (entry.bytes() == nullptr)
    return firstAttempt;
  CommandResult result = firstAttempt;
  const char* cursor = pathValue;
  for (;;) {
    size_t length = nextPathEntry(cursor, search.conventions, entry.bytes());
    if (length == 0 || length > longestPathEntry)
      return result;
    if (!appendName(search.host(), entry.bytes(), length, name,
                    search.conventions.directorySeparator))
      return result;
    result = startProgram(search, entry.bytes());
    if (hasStarted(result))
      return result;
    if (result.error != HostError::notFound && !isNetworkPath(entry.bytes()))
      return result;
  }
}

// Starts `name` as startProgram does, then, when no such file was found and
// the name is not a path of its own, looks for it along PATH.
CommandResult startProgramOnPath(const Search& search, const char* name, const char* pathValue) {
  CommandResult result = startProgram(search, name);
  if (result.error != HostError::notFound || std::strchr(name, '/') != nullptr ||
      pathValue == nullptr)
    return result;
  return searchPath(search, name, pathValue, result);
}

// Without a command there is nothing to run; the answer says whether an
// interpreter would be available through COMSPEC.
CommandResult interpreterAvailable(Process& process) {
  const char* interpreter = process.environmentValue("COMSPEC");
  bool exists = interpreter != nullptr && process.host().testPath(interpreter) == HostError::none;
  return {exists ? 1 : 0, HostError::none};
}

const char* fallbackInterpreter(Host& host, const CommandConventions& conventions) {
  bool olderFamily = (host.versionWord() & 0x80000000u) != 0;
  return olderFamily ? conventions.olderFamilyInterpreter : conventions.fallbackInterpreter;
}

}  // namespace

CommandResult runCommand(Process& process, const char* command) {
  if (command == nullptr)
    return interpreterAvailable(process);
  const CommandConventions& conventions = process.host().commandConventions();
  const char* interpreter = process.environmentValue("COMSPEC");
  const char* arguments[] = {interpreter, conventions.interpreterSwitch, command, nullptr};
  Search search{process, conventions, arguments};
  if (interpreter != nullptr) {
    CommandResult result = startProgram(search, interpreter);
    if (hasStarted(result) ||
        (result.error != HostError::notFound && result.error != HostError::accessDenied))
      return result;
  }
  // An interpreter named by COMSPEC that is missing or refused is as good as
  // none: the platform's own interpreter is looked for instead.
  const char* fallback = fallbackInterpreter(process.host(), conventions);
  const char* fallbackArguments[5];
  int32_t count = 0;
  fallbackArguments[count++] = fallback;
  fallbackArguments[count++] = conventions.interpreterSwitch;
  if (conventions.fallbackEndOfOptions != nullptr)
    fallbackArguments[count++] = conventions.fallbackEndOfOptions;
  fallbackArguments[count++] = command;
  fallbackArguments[count] = nullptr;
  search.arguments = fallbackArguments;
  return startProgramOnPath(search, fallback, process.environmentValue("PATH"));
}

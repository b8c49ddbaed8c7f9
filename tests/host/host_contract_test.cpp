// The host contract: every row a promise of the Host interface, run against
// the fake host and against the host of the platform the tests are built
// for (see host_contract.h).
#include "host/host_contract.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

enum class Action {
  readToEnd,   // reads until a read gives 0 or -1
  readOnce,    // one read
  readLine,    // reads until a line feed, or until a read gives 0 or -1
  giveBack,    // reads to the end, gives bytes back, reads to the end again
  write,       // writes everything, each call after a short one
  writeEmpty,  // one write of no bytes
  kinds,       // the device, pipe and Enter-sends-CR tests
  testPath,
  start,
  startSignalled,
  startMissing,
  leadBytes,  // the lead-byte test of every byte
};

struct Kinds {
  bool characterDevice;
  bool pipe;
  bool enterSendsCarriageReturn;
};

struct Row {
  const char* promise;
  Situation situation;
  Action action;
  // readToEnd, readOnce, readLine, giveBack: what the reads hand over;
  // write: what is written.
  std::string bytes;
  // readToEnd, giveBack: the last read's result (0 at the end, -1 when it
  // failed).
  int32_t lastRead = 0;
  // write: HostError::none when every byte arrives, or the error of the
  // first write, which moves nothing.
  HostError writeError = HostError::none;
  Kinds kinds{};
  Place place = Place::existingDirectory;
  HostError pathError = HostError::none;
  // giveBack: how many bytes are given back, and whether they are taken.
  int32_t givenBack = 0;
  bool takenBack = false;
};

Situation from(Endpoint endpoint, std::string input = "") {
  Situation s;
  s.endpoint = endpoint;
  s.input = std::move(input);
  return s;
}

Situation late(Situation s) {
  s.late = true;
  return s;
}

Situation interrupted(Situation s) {
  s.late = true;
  s.interrupted = true;
  return s;
}

Situation terminal(std::string input, bool lineMode, bool crToLf, bool ignoreCr) {
  Situation s = from(Endpoint::terminal, std::move(input));
  s.terminal = {lineMode, crToLf, ignoreCr};
  return s;
}

// Out of line mode with no minimum of bytes: a read hands over nothing at
// once (time 0), or after `time` tenths of a second, while no key has come.
// The keys come late, or the other end goes away late without any.
Situation noMinimumTerminal(std::string input, int time) {
  Situation s = late(from(Endpoint::terminal, std::move(input)));
  s.terminal = {false, true, false, true, time};
  s.hangsUp = s.input.empty();
  return s;
}

Row givingBack(const char* promise, Situation situation, std::string bytes, int32_t count,
               bool taken) {
  Row row{promise, std::move(situation), Action::giveBack, std::move(bytes)};
  row.givenBack = count;
  row.takenBack = taken;
  return row;
}

// Bytes of every value, a CR LF and a Ctrl-Z among them: nothing on the
// way may translate them.
std::string everyByte() {
  std::string bytes;
  for (int i = 0; i < 256; ++i)
    bytes += static_cast<char>(i);
  return bytes + "\r\n\x1a";
}

// More than a pipe holds, so a full pipe takes it in several writes.
std::string moreThanAPipeHolds() {
  std::string bytes;
  for (int i = 0; i < 200000; ++i)
    bytes += static_cast<char>('a' + i % 26);
  return bytes;
}

std::vector<Row> contract() {
  const std::string line = "Ali\r\nVeli\n";
  // Longer than one read of the table takes.
  const std::string longLine(100, 'x');
  const Kinds noDevice{false, false, false}, aPipe{false, true, false};
  std::vector<Row> rows = {
      // Reading.
      {"a pipe hands over what was written, then the end", from(Endpoint::pipe, line),
       Action::readToEnd, line},
      {"a late writer is waited for", late(from(Endpoint::pipe, line)), Action::readToEnd, line},
      {"a late writer on a non-blocking pipe is waited for, without spinning",
       late(from(Endpoint::nonBlockingPipe, line)), Action::readToEnd, line},
      {"a non-blocking pipe whose writer closes after the wait is the end",
       late(from(Endpoint::nonBlockingPipe)), Action::readToEnd, ""},
      {"a read interrupted by a signal is retried", interrupted(from(Endpoint::pipe, line)),
       Action::readToEnd, line},
      {"a wait for a non-blocking pipe interrupted by a signal is retried",
       interrupted(from(Endpoint::nonBlockingPipe, line)), Action::readToEnd, line},
      {"a pipe whose writer closed without writing is the end at once", from(Endpoint::pipe),
       Action::readToEnd, ""},
      {"a socket reads as a pipe does", late(from(Endpoint::socket, line)), Action::readToEnd,
       line},
      {"a file hands over what it holds, then the end", from(Endpoint::regularFile, everyByte()),
       Action::readToEnd, everyByte()},
      {"the null device is the end at once", from(Endpoint::nullDevice), Action::readToEnd, ""},
      {"a read that fails gives -1", from(Endpoint::writeOnly), Action::readToEnd, "", -1},
      {"a closed descriptor fails the read", from(Endpoint::closed), Action::readToEnd, "", -1},
      {"a terminal in line mode hands over one line per read",
       terminal("Ali\nVeli\n", true, true, false), Action::readOnce, "Ali\n"},
      {"a terminal hands over a CR it does not turn into LF as it is",
       terminal("Ali\r", false, false, false), Action::readOnce, "Ali\r"},
      {"a terminal that turns CR into LF hands over LF", terminal("Ali\r", false, true, false),
       Action::readOnce, "Ali\n"},
      {"keys typed late at a terminal are waited for",
       late(terminal("Ali\nVeli\n", true, true, false)), Action::readOnce, "Ali\n"},
      {"at a terminal Backspace takes back the character before it",
       terminal("Alx\x7fi\n", true, true, false), Action::readOnce, "Ali\n"},
      {"at a terminal Ctrl-D after text hands the text over without a line end",
       terminal("Ali\x04Veli\n", true, true, false), Action::readOnce, "Ali"},
      {"a terminal's line longer than a read comes in pieces, and Ctrl-D at the start of a "
       "line is the end of input",
       terminal(longLine + "\n\x04", true, true, false), Action::readToEnd, longLine + "\n"},
      // Out of line mode with no minimum a terminal hands over nothing
      // before a key comes; that is no end of input while it is there.
      {"a terminal with no minimum waits for a late key, without spinning",
       noMinimumTerminal("Ali\n", 0), Action::readLine, "Ali\n"},
      {"a terminal with no minimum waits past its time for a late key",
       noMinimumTerminal("Ali\n", 1), Action::readLine, "Ali\n"},
      {"a terminal with no minimum that hangs up is the end, without spinning",
       noMinimumTerminal("", 0), Action::readToEnd, ""},

      // Writing.
      {"bytes written to a pipe arrive unchanged", from(Endpoint::pipe), Action::write,
       everyByte()},
      {"bytes written to a terminal arrive unchanged", from(Endpoint::terminal), Action::write,
       everyByte()},
      {"a full pipe is waited for until it drains", from(Endpoint::fullPipe), Action::write,
       moreThanAPipeHolds()},
      {"a full non-blocking pipe is waited for until it drains",
       from(Endpoint::fullNonBlockingPipe), Action::write, moreThanAPipeHolds()},
      {"a write into a full pipe interrupted by a signal is retried",
       interrupted(from(Endpoint::fullPipe)), Action::write, moreThanAPipeHolds()},
      {"a write of no bytes writes nothing and fails nothing", from(Endpoint::pipe),
       Action::writeEmpty, ""},
      {"a device with no room: no space", from(Endpoint::fullDevice), Action::write, "x", 0,
       HostError::noSpace},
      // A write that succeeds but moves nothing is no success: the device
      // has no room, for one byte as for more.
      {"a write that moves nothing of one byte: no space", from(Endpoint::pipeTakingNothing),
       Action::write, "x", 0, HostError::noSpace},
      {"a write that moves nothing of many bytes: no space", from(Endpoint::pipeTakingNothing),
       Action::write, moreThanAPipeHolds(), 0, HostError::noSpace},
      {"a descriptor open for reading only: access denied", from(Endpoint::readOnly), Action::write,
       "x", 0, HostError::accessDenied},
      {"a file at the file-size limit: no space, and no signal ends the writer",
       from(Endpoint::fileAtSizeLimit), Action::write, "x", 0, HostError::noSpace},
      {"a pipe without a reader fails the write and ends nothing",
       from(Endpoint::pipeWithoutReader), Action::write, "x", 0, HostError::other},
      {"a closed descriptor fails the write", from(Endpoint::closed), Action::write, "x", 0,
       HostError::other},

      // The device tests.
      {"a pipe is a pipe", from(Endpoint::pipe), Action::kinds, "", 0, HostError::none, aPipe},
      {"a socket is a pipe", from(Endpoint::socket), Action::kinds, "", 0, HostError::none, aPipe},
      {"a file is neither", from(Endpoint::regularFile), Action::kinds, "", 0, HostError::none,
       noDevice},
      {"a terminal that turns CR into LF",
       terminal("", true, true, false),
       Action::kinds,
       "",
       0,
       HostError::none,
       {true, false, false}},
      {"a terminal that turns CR into LF and drops CR",
       terminal("", true, true, true),
       Action::kinds,
       "",
       0,
       HostError::none,
       {true, false, false}},
      {"a terminal that drops CR",
       terminal("", true, false, true),
       Action::kinds,
       "",
       0,
       HostError::none,
       {true, false, false}},
      {"a terminal that hands CR over: Enter sends CR",
       terminal("", true, false, false),
       Action::kinds,
       "",
       0,
       HostError::none,
       {true, false, true}},
      {"the same out of line mode",
       terminal("", false, false, false),
       Action::kinds,
       "",
       0,
       HostError::none,
       {true, false, true}},
      {"the null device is no terminal", from(Endpoint::nullDevice), Action::kinds, "", 0,
       HostError::none, noDevice},
      {"NUL is a character device",
       from(Endpoint::nullCharacterDevice),
       Action::kinds,
       "",
       0,
       HostError::none,
       {true, false, false}},
  };

  // Giving bytes back: a file takes back what it handed over last, and no
  // more; a pipe, a socket or a terminal takes nothing back (the terminal
  // is read to its end twice, so it ends twice).
  rows.push_back(givingBack("a file takes back the bytes read last, and hands them over again",
                            from(Endpoint::regularFile, line), line + "Veli\n", 5, true));
  rows.push_back(givingBack("a file takes back no more than it handed over",
                            from(Endpoint::regularFile, line), line, 11, false));
  rows.push_back(
      givingBack("a pipe takes nothing back", from(Endpoint::pipe, line), line, 5, false));
  rows.push_back(
      givingBack("a socket takes nothing back", from(Endpoint::socket, line), line, 5, false));
  rows.push_back(givingBack("a terminal takes nothing back",
                            terminal("Ali\nVeli\n\x04\x04", true, true, false), "Ali\nVeli\n", 5,
                            false));

  // The existence test and its reasons.
  struct PathRow {
    const char* promise;
    Place place;
    HostError error;
  } paths[] = {
      {"a directory exists", Place::existingDirectory, HostError::none},
      {"a missing file: not found", Place::missingFile, HostError::notFound},
      {"a file in a missing directory: not found", Place::underMissingDirectory,
       HostError::notFound},
      {"a path through a file: not found", Place::underAFile, HostError::notFound},
  };
  for (const PathRow& p : paths) {
    Row row{p.promise, {}, Action::testPath, ""};
    row.place = p.place;
    row.pathError = p.error;
    rows.push_back(row);
  }

  // Starting a program.
  rows.push_back({"a started program's exit status comes back", {}, Action::start, ""});
  rows.push_back({"a program that a signal ends gives 128 and the signal's number",
                  {},
                  Action::startSignalled,
                  ""});
  Row missing{"a missing program is not started: not found", {}, Action::startMissing, ""};
  missing.pathError = HostError::notFound;
  rows.push_back(missing);

  // The code page.
  rows.push_back(
      {"no ASCII byte opens a double-byte character, and on a single-byte code page "
       "no byte does",
       {},
       Action::leadBytes,
       ""});
  return rows;
}

// Reads until a read gives 0 or -1 (readToEnd), once (readOnce), or until
// the bytes end a line (readLine); returns the last read's result.
int32_t readAsTheRowSays(Host& host, int descriptor, Action action, std::string& got) {
  int32_t n = 0;
  char buffer[64];
  do {
    n = host.readBytes(descriptor, buffer, sizeof buffer);
    if (n > 0)
      got.append(buffer, static_cast<size_t>(n));
    if (action == Action::readLine && !got.empty() && got.back() == '\n')
      break;
  } while (n > 0 && action != Action::readOnce);
  return n;
}

void readRow(HostRig& rig, const Row& row) {
  int descriptor = rig.prepare(row.situation, false);
  double before = rig.threadProcessorMilliseconds();
  std::string got;
  bool taken = false;
  Action reading = row.action == Action::giveBack ? Action::readToEnd : row.action;
  int32_t n = readAsTheRowSays(rig.host(), descriptor, reading, got);
  if (row.action == Action::giveBack) {
    taken = rig.host().giveBackInput(descriptor, row.givenBack);
    n = readAsTheRowSays(rig.host(), descriptor, reading, got);
  }
  double after = rig.threadProcessorMilliseconds();
  bool flagsKept = rig.flagsKept();
  rig.finish();
  EXPECT_TRUE(got == row.bytes) << got.size() << " bytes: " << got.substr(0, 40);
  if (reading == Action::readToEnd) {
    EXPECT_EQ(n, row.lastRead);
  }
  if (row.action == Action::giveBack) {
    EXPECT_EQ(taken, row.takenBack) << "whether the bytes were taken back";
  }
  EXPECT_TRUE(flagsKept) << "the descriptor's flags changed";
  if (row.situation.late && before >= 0) {
    EXPECT_LT(after - before, lateMilliseconds / 2.0) << "waiting for the writer cost processor";
  }
}

void writeRow(HostRig& rig, const Row& row) {
  int descriptor = rig.prepare(row.situation, true);
  WriteOutcome first{};
  int32_t written = 0;
  const int32_t count = static_cast<int32_t>(row.bytes.size());
  if (row.action == Action::writeEmpty) {
    first = rig.host().writeBytes(descriptor, "x", 0);
  } else {
    // The caller loops over short writes: each must move something.
    for (int32_t call = 0; written < count; ++call) {
      WriteOutcome step =
          rig.host().writeBytes(descriptor, row.bytes.data() + written, count - written);
      if (call == 0)
        first = step;
      if (step.written <= 0 || step.error != HostError::none) {
        first = step;
        break;
      }
      written += step.written;
    }
  }
  bool flagsKept = rig.flagsKept();
  rig.finish();
  EXPECT_TRUE(flagsKept) << "the descriptor's flags changed";
  if (row.action == Action::writeEmpty) {
    EXPECT_EQ(first.written, 0);
    EXPECT_EQ(first.error, HostError::none);
    EXPECT_EQ(rig.received(), "");
    return;
  }
  if (row.writeError == HostError::none) {
    EXPECT_EQ(written, count);
    std::string received = rig.received();
    EXPECT_TRUE(received == row.bytes) << received.size() << " of " << count << " bytes arrived";
  } else {
    EXPECT_EQ(first.written, 0);
    EXPECT_EQ(first.error, row.writeError);
  }
}

void kindsRow(HostRig& rig, const Row& row) {
  int descriptor = rig.prepare(row.situation, false);
  Host& host = rig.host();
  Kinds got{host.isCharacterDevice(descriptor), host.isPipe(descriptor),
            host.enterSendsCarriageReturn(descriptor)};
  rig.finish();
  EXPECT_EQ(got.characterDevice, row.kinds.characterDevice) << "character device";
  EXPECT_EQ(got.pipe, row.kinds.pipe) << "pipe";
  EXPECT_EQ(got.enterSendsCarriageReturn, row.kinds.enterSendsCarriageReturn) << "Enter sends CR";
}

void processRow(HostRig& rig, const Row& row) {
  rig.prepare(row.situation, false);
  if (row.action == Action::testPath) {
    EXPECT_EQ(rig.host().testPath(rig.pathAt(row.place).c_str()), row.pathError);
  } else if (row.action == Action::start) {
    ProgramOutcome outcome = rig.host().startAndWait(rig.programEndingWith(7));
    EXPECT_TRUE(outcome.started);
    EXPECT_EQ(outcome.exitStatus, 7);
    outcome = rig.host().startAndWait(rig.programEndingWith(0));
    EXPECT_TRUE(outcome.started);
    EXPECT_EQ(outcome.exitStatus, 0);
  } else if (row.action == Action::leadBytes) {
    int32_t leadBytes = 0;
    for (int byte = 0; byte < 256; ++byte) {
      bool lead = rig.host().isLeadByte(static_cast<unsigned char>(byte));
      EXPECT_FALSE(lead && byte < 0x80) << "byte " << byte;
      leadBytes += lead ? 1 : 0;
    }
    EXPECT_EQ(leadBytes == 0, rig.singleByteCodePage()) << leadBytes << " lead bytes";
  } else if (row.action == Action::startSignalled) {
    ProgramOutcome outcome = rig.host().startAndWait(rig.programEndedBySignal(15));
    EXPECT_TRUE(outcome.started);
    EXPECT_EQ(outcome.exitStatus, 128 + 15);
  } else {
    ProgramOutcome outcome = rig.host().startAndWait(rig.missingProgram());
    EXPECT_FALSE(outcome.started);
    EXPECT_EQ(outcome.error, row.pathError);
  }
  rig.finish();
}

Check checkOf(const Row& row) {
  switch (row.action) {
    case Action::readToEnd:
    case Action::readOnce:
    case Action::readLine:
    case Action::giveBack:
      return Check::read;
    case Action::write:
    case Action::writeEmpty:
      return Check::write;
    case Action::kinds:
      return Check::deviceKinds;
    case Action::startSignalled:
      return Check::signalledProgram;
    case Action::startMissing:
      return Check::missingProgram;
    case Action::testPath:
      return row.place == Place::existingDirectory ? Check::existingPath : Check::missingPath;
    case Action::start:
      return Check::startedProgram;
    default:
      return Check::codePage;
  }
}

}  // namespace

void runHostContract(HostRig& rig) {
  for (const Row& row : contract()) {
    SCOPED_TRACE(row.promise);
    if (const char* reason = rig.lacks(row.situation, checkOf(row))) {
      std::printf("  not here: %s (%s)\n", row.promise, reason);
      continue;
    }
    switch (row.action) {
      case Action::readToEnd:
      case Action::readOnce:
      case Action::readLine:
      case Action::giveBack:
        readRow(rig, row);
        break;
      case Action::write:
      case Action::writeEmpty:
        writeRow(rig, row);
        break;
      case Action::kinds:
        kindsRow(rig, row);
        break;
      default:
        processRow(rig, row);
        break;
    }
  }
}

namespace {

TEST(HostContract, FakeHost) {
  std::unique_ptr<HostRig> rig = makeFakeRig();
  runHostContract(*rig);
}

#ifdef _WIN32
TEST(HostContract, Win32Host) {
  std::unique_ptr<HostRig> rig = makeWin32Rig();
  runHostContract(*rig);
}
#elif defined(__EMSCRIPTEN__)
TEST(HostContract, WebHost) {
  std::unique_ptr<HostRig> rig = makeWebRig();
  runHostContract(*rig);
}
#else
TEST(HostContract, PosixHost) {
  std::unique_ptr<HostRig> rig = makePosixRig();
  runHostContract(*rig);
}
#endif

}  // namespace

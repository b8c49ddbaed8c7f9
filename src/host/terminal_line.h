// What a terminal in line mode makes of the keys typed at it, for a host
// whose platform hands over keys rather than lines (the web page's
// terminal, which is no more than a screen and a keyboard).
//
// It is what a Linux terminal does in its usual settings: a typed
// character is shown and added to the line being edited; Backspace takes
// the last character back off the screen and the line (a whole UTF-8
// sequence: the keys arrive as UTF-8); Ctrl-U takes back the whole line;
// Enter (CR, which becomes LF, or LF) shows a line break and completes the
// line; Ctrl-D completes it as it is, without a line end, so that at the
// start of a line it is the end of input; Ctrl-C shows ^C, drops what was
// typed and interrupts.  Escape sequences (the cursor and function keys)
// and the other control keys do nothing.  A read takes at most one
// completed line, or as much of it as it asks for; the rest waits for the
// next read.  Plain byte work with no platform type, so that it is
// compiled and tested on every platform.
#pragma once

#include <cstdint>

// Where the terminal shows what it echoes: `show` is called with
// `context` and the bytes.
struct TerminalScreen {
  void (*show)(void* context, const char* bytes, int32_t count);
  void* context;
};

class TerminalLine {
 public:
  // What the keys typed asked for beyond the line: nothing, or an
  // interrupt (Ctrl-C), after which the rest of those keys is dropped.
  enum class Typed { keys, interrupt };

  // Takes the typed bytes in order; shows the echo on `screen`.
  Typed type(const char* keys, int32_t count, const TerminalScreen& screen);

  // Follows the column of the cursor through everything shown, the
  // program's output included, so that Backspace over a tab goes back as far
  // as the tab went.
  void shown(const char* bytes, int32_t count);

  // Whether a read would hand something over now: a completed line, or an
  // end of input.
  bool readable() const { return endCount_ > 0; }

  // Hands over up to `count` bytes of the first completed line; 0 at an end
  // of input.  Call only when readable().
  int32_t take(char* buffer, int32_t count);

  // As a Linux terminal: room for 4095 typed bytes and the line end.
  static constexpr int32_t room = 4096;
  // How many completed lines may wait for reads.
  static constexpr int32_t endRoom = 256;

 private:
  void add(char c, const TerminalScreen& screen);
  void erase(const TerminalScreen& screen);
  void complete(bool withLineFeed, const TerminalScreen& screen);
  int32_t columnAfter(int32_t from, int32_t to, int32_t column) const;
  void interrupt(const TerminalScreen& screen);
  void echo(const char* bytes, int32_t count, const TerminalScreen& screen);

  // [0, completed_) is input completed for reads, [completed_, used_) the
  // line being edited; ends_ are the ends of the completed lines, in
  // order, as offsets into bytes_ (an end of input is an end with no bytes
  // before it since the last one).
  char bytes_[room];
  int32_t completed_ = 0;
  int32_t used_ = 0;
  int32_t ends_[endRoom];
  int32_t endCount_ = 0;
  // The column the cursor is at, and the one at which the line being
  // edited started.
  int32_t column_ = 0;
  int32_t lineColumn_ = 0;
  // Inside an escape sequence: 1 after ESC, 2 inside a control sequence.
  int32_t escape_ = 0;
};

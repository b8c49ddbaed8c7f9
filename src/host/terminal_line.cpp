// A terminal's line mode over keys: editing, echo, completed lines.
#include "host/terminal_line.h"

#include <cstring>

namespace {

constexpr char enter = '\r';
constexpr char lineFeed = '\n';
constexpr char backspace = '\b';
constexpr char eraseKey = 0x7f;  // what Backspace sends
constexpr char endOfInput = 0x04;
constexpr char interruptKey = 0x03;
constexpr char killLine = 0x15;
constexpr char escape = 0x1b;
constexpr char tab = '\t';
constexpr int32_t tabWidth = 8;

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

bool isControl(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7f;
}

// Where the cursor goes from `column` for one byte shown.
int32_t columnAfterByte(char c, int32_t column) {
  switch (c) {
    case '\r':
      return 0;
    case backspace:
      return column > 0 ? column - 1 : 0;
    case tab:
      return (column / tabWidth + 1) * tabWidth;
    default:
      // A character takes a column; the later bytes of a UTF-8 sequence
      // belong to its first, and the other control bytes move nothing.
      return isControl(c) || isContinuation(c) ? column : column + 1;
  }
}

}  // namespace

void TerminalLine::shown(const char* bytes, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    column_ = columnAfterByte(bytes[i], column_);
}

void TerminalLine::echo(const char* bytes, int32_t count, const TerminalScreen& screen) {
  shown(bytes, count);
  screen.show(screen.context, bytes, count);
}

TerminalLine::Typed TerminalLine::type(const char* keys, int32_t count,
                                       const TerminalScreen& screen) {
  for (int32_t i = 0; i < count; ++i) {
    char c = keys[i];
    // An escape sequence ends at its final byte: after ESC O one byte,
    // after ESC [ the first from @ to ~; ESC and any other byte is a key
    // pressed with Alt.
    if (escape_ == 1) {
      escape_ = c == '[' ? 2 : c == 'O' ? 3 : 0;
      continue;
    }
    if (escape_ == 2) {
      if (c >= '@' && c <= '~')
        escape_ = 0;
      continue;
    }
    if (escape_ == 3) {
      escape_ = 0;
      continue;
    }
    switch (c) {
      case enter:
      case lineFeed:
        complete(true, screen);
        break;
      case eraseKey:
      case backspace:
        erase(screen);
        break;
      case killLine:
        while (used_ > completed_)
          erase(screen);
        break;
      case endOfInput:
        complete(false, screen);
        break;
      case interruptKey:
        interrupt(screen);
        return Typed::interrupt;
      case escape:
        escape_ = 1;
        break;
      default:
        if (c == tab || !isControl(c))
          add(c, screen);
        break;
    }
  }
  return Typed::keys;
}

void TerminalLine::add(char c, const TerminalScreen& screen) {
  // The last place is kept for the line end.
  if (used_ >= room - 1)
    return;
  if (used_ == completed_)
    lineColumn_ = column_;
  bytes_[used_++] = c;
  echo(&c, 1, screen);
}

// The column after the line's bytes [from, to), when it starts at `column`.
int32_t TerminalLine::columnAfter(int32_t from, int32_t to, int32_t column) const {
  for (int32_t i = from; i < to; ++i)
    column = columnAfterByte(bytes_[i], column);
  return column;
}

void TerminalLine::erase(const TerminalScreen& screen) {
  if (used_ == completed_)
    return;
  int32_t start = used_ - 1;
  while (start > completed_ && isContinuation(bytes_[start]))
    --start;
  if (bytes_[start] == tab) {
    // Back to where the tab started, which the line before it decides.
    int32_t before = columnAfter(completed_, start, lineColumn_);
    for (int32_t n = column_ - before; n > 0; --n)
      echo("\b", 1, screen);
  } else {
    echo("\b \b", 3, screen);
  }
  used_ = start;
}

void TerminalLine::complete(bool withLineFeed, const TerminalScreen& screen) {
  if (endCount_ == endRoom)
    return;  // no room for one more line: the key is lost, as a full terminal loses it
  if (withLineFeed) {
    bytes_[used_++] = lineFeed;
    // Enter moves the cursor to the start of the next line.
    echo("\r\n", 2, screen);
  }
  ends_[endCount_++] = used_;
  completed_ = used_;
}

void TerminalLine::interrupt(const TerminalScreen& screen) {
  echo("^C", 2, screen);
  used_ = completed_ = 0;
  endCount_ = 0;
  escape_ = 0;
}

int32_t TerminalLine::take(char* buffer, int32_t count) {
  if (endCount_ == 0)
    return 0;
  int32_t available = ends_[0];
  int32_t n = count < available ? count : available;
  if (n > 0)
    std::memcpy(buffer, bytes_, static_cast<size_t>(n));
  // An end of input is taken by the read that reports it; a line only
  // once all of it has been read.
  bool lineTaken = n == available;
  std::memmove(bytes_, bytes_ + n, static_cast<size_t>(used_ - n));
  used_ -= n;
  completed_ -= n;
  for (int32_t i = 0; i < endCount_; ++i)
    ends_[i] -= n;
  if (lineTaken) {
    std::memmove(ends_, ends_ + 1, sizeof ends_[0] * static_cast<size_t>(endCount_ - 1));
    --endCount_;
  }
  return n;
}

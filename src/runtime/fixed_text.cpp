// Operations on fixed-length text values.
#include "runtime/fixed_text.h"

#include <cstring>

#include "runtime/process.h"
#include "runtime/raise.h"

// A negative length counts as 0, and an all-blank value gives 0; "ab" padded to 4 gives 2.
int32_t trimmedLength(FixedText text) {
  int32_t n = text.length > 0 ? text.length : 0;
  while (n > 0 && text.characters[n - 1] == ' ')
    --n;
  return n;
}

void assignText(TextPiece target, TextPiece source) {
  int32_t n = target.length();
  if (n == 0)
    return;
  int32_t m = source.length();
  int32_t copied = m < n ? m : n;
  // memmove keeps an overlapping copy correct.
  std::memmove(target.start(), source.start(), static_cast<size_t>(copied));
  // Padding comes after the move, since blanks written first could overwrite source characters
  // that overlap the target's end.
  std::memset(target.start() + copied, ' ', static_cast<size_t>(n - copied));
}

std::optional<TextPiece> checkedPiece(Process& process, FixedText value, int32_t first,
                                      int32_t last) {
  if (1 <= first && first <= last && last <= value.length)
    return TextPiece{value.characters, first, last};
  // Only the run-time check kind can come back from the raise; any other would throw or end the
  // process here.
  raiseRuntimeError(process, substringOutOfRange, StatementKind::runtimeCheck);
  return std::nullopt;
}

void assignCheckedText(Process& process, FixedText target, int32_t targetFirst, int32_t targetLast,
                       FixedText source, int32_t sourceFirst, int32_t sourceLast) {
  // Both designations are checked before any copying. If both are bad, the error is raised twice,
  // and the first raise has already reset the handling.
  std::optional<TextPiece> to = checkedPiece(process, target, targetFirst, targetLast);
  std::optional<TextPiece> from = checkedPiece(process, source, sourceFirst, sourceLast);
  // A refused designation names no characters: copying from it or into it
  // would reach outside the value.
  if (to && from)
    assignText(*to, *from);
}

void concatText(Process& process, TextPiece target, std::initializer_list<TextPiece> pieces) {
  int32_t n = target.length();
  if (n == 0)
    return;
  // Throws or ends the process on failure, so the buffer is never null below and the target is
  // still untouched.
  char* buffer = static_cast<char*>(allocateOrRaise(process, static_cast<size_t>(n)));
  int32_t filled = 0;
  for (const TextPiece& piece : pieces) {
    int32_t k = piece.length();
    int32_t room = n - filled;
    // An exact fit also stops here, leaving later pieces unread. With n = 5 and pieces of 3 and 4,
    // the second finds room 2 and gives 2 characters.
    if (room <= k) {
      std::memcpy(buffer + filled, piece.start(), static_cast<size_t>(room));
      filled = n;
      break;
    }
    std::memcpy(buffer + filled, piece.start(), static_cast<size_t>(k));
    filled += k;
  }
  std::memset(buffer + filled, ' ', static_cast<size_t>(n - filled));
  std::memcpy(target.start(), buffer, static_cast<size_t>(n));
  process.release(buffer);
}

/* The cost floor: the greeting dialog written as a plain C program.
 *
 * It writes the same bytes as greeting (a record's line break and its text
 * in two writes, where greeting puts them in one; the closing prompt and
 * its line break together) and reads standard input in blocks of 132
 * bytes, as greeting does.  Unlike greeting, which reads on after a short read until
 * the block is full or ends a line, it takes a short read as the end of a
 * record; the benchmark's feeder hands over whole blocks, so on its inputs
 * both read the same lines.  The benchmark runs both on the same input, so whatever
 * greeting costs above this program is the price of its own structure.
 * Only the dialog's road is followed faithfully; a failure prints the
 * matching report and ends with status 1.
 */
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

enum { blockSize = 132 };

static char block[blockSize + 1];
static int position, filled;
static int lineOpen, terminal;
static const char* lastKind = "READ";

static void put(const char* bytes, size_t count) {
  while (count > 0) {
    ssize_t n = write(1, bytes, count);
    if (n <= 0)
      return;
    bytes += n;
    count -= (size_t)n;
  }
}

static void record(const char* text) {
  if (lineOpen)
    put("\r\n", 2);
  if (*text)
    put(text, strlen(text));
  lineOpen = 1;
  lastKind = "WRITE";
}

static void fail(const char* message) {
  static char report[96] = "\r\nrun-time error ";
  strcat(report, message);
  if (write(2, report, strlen(report)) < 0) { /* nowhere left to report */
  }
  if (lineOpen)
    put("\r\n", 2);
  exit(1);
}

static void endOfFile(void) {
  fail(strcmp(lastKind, "READ") == 0 ? "F6501: READ(CON)\r\n- end of file encountered\r\n"
                                     : "F6501: WRITE(CON)\r\n- end of file encountered\r\n");
}

static int nextByte(void) {
  if (position >= filled) {
    ssize_t n = read(0, block, blockSize);
    if (n <= 0)
      endOfFile();
    filled = (int)n;
    if (n < blockSize && block[n - 1] != '\n')
      block[filled++] = '\n';
    position = 0;
  }
  return (unsigned char)block[position++];
}

/* Before a read at the terminal the prompt's line is ended; the echo of
 * Enter then leaves the next record on a fresh line. */
static void beginRead(void) {
  lastKind = "READ";
  if (terminal && lineOpen) {
    put("\r\n", 2);
    position = filled = 0;
  }
}

static void endRead(int c) {
  while (c != '\n')
    c = nextByte();
  if (terminal)
    lineOpen = 0;
}

static int skipSeparators(void) {
  int c;
  do
    c = nextByte();
  while (c == ' ' || c == '\t' || c == '\r' || c == '\n');
  return c;
}

/* A list-directed name: the first word, blank-padded to its field. */
static void readName(char* field, int width) {
  int c, length = 0;
  beginRead();
  c = skipSeparators();
  while (c != ' ' && c != ',' && c != '\t' && c != '\r' && c != '\n') {
    if (length < width)
      field[length++] = (char)c;
    c = nextByte();
  }
  memset(field + length, ' ', (size_t)(width - length));
  endRead(c);
}

static int readYear(void) {
  int c, value = 0, negative = 0, digits = 0;
  beginRead();
  c = skipSeparators();
  if (c == '-' || c == '+') {
    negative = c == '-';
    c = nextByte();
  }
  for (; c >= '0' && c <= '9'; c = nextByte(), ++digits)
    value = value * 10 + (c - '0');
  if (digits == 0 || (c != ' ' && c != ',' && c != '\t' && c != '\r' && c != '\n'))
    fail("F6101: READ(CON)\r\n- invalid INTEGER\r\n");
  endRead(c);
  return negative ? -value : value;
}

static size_t trimmed(const char* text, size_t length) {
  while (length > 0 && text[length - 1] == ' ')
    --length;
  return length;
}

/* The reply runs through the interpreter named by COMSPEC, else /bin/sh. */
static void runReply(char* reply) {
  const char* shell = getenv("COMSPEC");
  char* arguments[4];
  pid_t child;
  int status;
  if (shell == NULL || access(shell, X_OK) != 0)
    shell = "/bin/sh";
  arguments[0] = (char*)shell;
  arguments[1] = "-c";
  arguments[2] = reply;
  arguments[3] = NULL;
  if (posix_spawn(&child, shell, NULL, NULL, arguments, environ) == 0)
    waitpid(child, &status, 0);
}

static void pauseForReply(void) {
  static const char closing[] = "Programi sonlandirmak icin enter a basiniz.\r\n";
  char reply[129];
  size_t length = 0;
  int c;
  if (lineOpen)
    put("\r\n", 2);
  put(closing, sizeof closing - 1);
  if (terminal)
    position = filled = 0;
  while ((c = nextByte()) != '\n' && c != '\r')
    if (length < 128)
      reply[length++] = (char)c;
  while (length > 0 && (reply[length - 1] == ' ' || reply[length - 1] == '\t'))
    --length;
  reply[length] = '\0';
  if (length > 0)
    runReply(reply);
}

static const char* const banner[] = {
    "*   *  *   *  *****      ***   *****   ***",
    "*   *  *   *    *       *   *      *  *   *",
    "*   *  *   *    *       *   *     *   *   *",
    "*****  *   *    *        ****    *     ***",
    "*   *  *   *    *           *    *    *   *",
    "*   *  *   *    *           *    *    *   *",
    "*   *   ***     *        ***     *     ***   Quorva Liddep",
};

int main(void) {
  char firstName[10], surname[10], fullName[21], greeting[64];
  size_t first, last, i;
  int year;

  terminal = isatty(0) && isatty(1);
  for (i = 0; i < sizeof banner / sizeof banner[0]; ++i)
    record(banner[i]);
  record("");
  record("Adiniz:");
  readName(firstName, 10);
  record("Soyadiniz:");
  readName(surname, 10);
  record("Dogum yiliniz:");
  year = readYear();

  first = trimmed(firstName, 10);
  last = trimmed(surname, 10);
  memset(fullName, ' ', 20);
  memcpy(fullName, firstName, first);
  if (first < 20)
    memcpy(fullName + first + 1, surname, first + 1 + last > 20 ? 20 - first - 1 : last);
  fullName[20] = '\0';

  record("");
  strcpy(greeting, "Merhaba ");
  strcat(greeting, fullName);
  strcat(greeting, " (yasiniz ");
  {
    char digits[12];
    unsigned age = 2004u - (unsigned)year, magnitude = (int)age < 0 ? -age : age;
    int at = 11;
    digits[at] = '\0';
    do
      digits[--at] = (char)('0' + magnitude % 10);
    while ((magnitude /= 10) != 0);
    if ((int)age < 0)
      digits[--at] = '-';
    while (at > 0)
      digits[--at] = ' ';
    strcat(greeting, digits);
  }
  strcat(greeting, ")");
  record(greeting);
  record("QTX Insaat Fakultesi, Bilgisayar Laboratuarina Hos geldiniz!");
  lastKind = "WRITE";
  pauseForReply();
  put("\r\n", 2);
  return 0;
}

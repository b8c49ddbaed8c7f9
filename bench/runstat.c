/* Runs one program with its standard input taken from a file, either
 * directly or through a pipe fed by a helper process, and its standard
 * output sent to a file; then prints the program's peak resident set in
 * KiB and its wall-clock time in seconds, separated by a blank.
 *
 *   runstat file|pipe INPUT OUTPUT PROGRAM [ARG...]
 *
 * The child is made with fork, not vfork, so the peak the kernel keeps
 * for it is that of the program it runs (plus the few pages a fork
 * copies), not that of this process.  Exit status: the program's.
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static void die(const char* what) {
  perror(what);
  exit(125);
}

/* Copies the file into the pipe until it ends, then ends itself.  It
 * writes whole multiples of the reader's 132-byte block, each small enough
 * to reach the pipe in one piece, so a reader that drains the pipe never
 * finds a block cut short in the middle of a line.  greeting reads on to a
 * whole block by itself, but the floor takes a short read as the end of a
 * record and would not read the long line as one. */
static pid_t startFeeder(const char* input, int pipeWrite, int pipeRead) {
  pid_t pid = fork();
  if (pid < 0)
    die("fork");
  if (pid == 0) {
    static char chunk[31 * 132]; /* at most PIPE_BUF */
    ssize_t n;
    int fd = open(input, O_RDONLY);
    if (fd < 0)
      die(input);
    close(pipeRead);
    while ((n = read(fd, chunk, sizeof chunk)) > 0) {
      char* at = chunk;
      while (n > 0) {
        ssize_t w = write(pipeWrite, at, (size_t)n);
        if (w <= 0)
          _exit(0); /* the program stopped reading */
        at += w;
        n -= w;
      }
    }
    _exit(0);
  }
  return pid;
}

int main(int argc, char** argv) {
  int viaPipe, in, out, status, pipeEnds[2] = {-1, -1};
  pid_t feeder = -1, child;
  struct timespec start, end;
  struct rusage usage;

  if (argc < 5 || (strcmp(argv[1], "file") != 0 && strcmp(argv[1], "pipe") != 0)) {
    fprintf(stderr, "usage: runstat file|pipe INPUT OUTPUT PROGRAM [ARG...]\n");
    return 125;
  }
  viaPipe = strcmp(argv[1], "pipe") == 0;
  out = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0)
    die(argv[3]);
  if (viaPipe) {
    if (pipe(pipeEnds) != 0)
      die("pipe");
    feeder = startFeeder(argv[2], pipeEnds[1], pipeEnds[0]);
    close(pipeEnds[1]);
    in = pipeEnds[0];
  } else {
    in = open(argv[2], O_RDONLY);
    if (in < 0)
      die(argv[2]);
  }

  clock_gettime(CLOCK_MONOTONIC, &start);
  child = fork();
  if (child < 0)
    die("fork");
  if (child == 0) {
    dup2(in, 0);
    dup2(out, 1);
    close(in);
    close(out);
    execv(argv[4], argv + 4);
    die(argv[4]);
  }
  close(in);
  if (wait4(child, &status, 0, &usage) < 0)
    die("wait4");
  clock_gettime(CLOCK_MONOTONIC, &end);
  if (feeder > 0)
    waitpid(feeder, NULL, 0);

  printf("%ld %.6f\n", usage.ru_maxrss,
         (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

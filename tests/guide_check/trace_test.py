#!/usr/bin/env python3
"""The guides' check reads the programs each block ran from a trace of
system calls.  strace writes a call that another process interrupts in two
halves, and pads a result to a column; a program or a fork written so must
count as any other, or what a block runs goes unseen by chance.

  trace_test.py TOOLS/CHECK-GUIDES
"""

import importlib.machinery
import os
import sys
import tempfile
import types
import unittest

# The check is a script, not a module: its file is loaded by path.
check_guides = types.ModuleType("check_guides")
check_guides.__file__ = sys.argv.pop(1)
importlib.machinery.SourceFileLoader("check_guides", check_guides.__file__).exec_module(check_guides)

GUIDE = "guide.md"
# A program of a package that no required one depends on, present wherever
# the tests are built.
PROGRAM = "/usr/bin/cmake"
MARK = '100 execve("/usr/bin/true", ["true", "guide-block", "guide.md:1"], 0x1 /* 5 vars */) = 0'
SETUP = '101 execve("/top/tools/setup", ["tools/setup", "cmake"], 0x1 /* 5 vars */) = 0'
FORK = '101 clone3({flags=CLONE_VM|CLONE_VFORK, exit_signal=SIGCHLD, stack=0x1, stack_size=0x9000}, 88) = 102'
FORK_FIRST = '101 clone3({flags=CLONE_VM|CLONE_VFORK, exit_signal=SIGCHLD} <unfinished ...>'
FORK_SECOND = '101 <... clone3 resumed>)             = 102'
RUN = f'102 execve("{PROGRAM}", ["cmake", "--version"], 0x1 /* 5 vars */) = 0'
RUN_FIRST = f'102 execve("{PROGRAM}", ["cmake", "--version"], 0x1 /* 5 vars */ <unfinished ...>'
RUN_SECOND = '102 <... execve resumed>)             = 0'
OTHER = '103 clone(child_stack=NULL, flags=CLONE_CHILD_CLEARTID|SIGCHLD, child_tidptr=0x1) = 104'

# The block's text, the trace, and whether the program is reported.
CASES = [
    ("whole", "cmake --version\n", [MARK, RUN], True),
    ("interrupted", "cmake --version\n", [MARK, RUN_FIRST, OTHER, RUN_SECOND], True),
    ("padded", "cmake --version\n", [MARK, RUN.replace(") = 0", ")    = 0")], True),
    ("installed by the block", "tools/setup cmake\ncmake --version\n", [MARK, RUN_FIRST, RUN_SECOND], False),
    ("started by tools/setup", "tools/setup make\n", [MARK, SETUP, FORK, RUN], False),
    ("started by tools/setup, its fork interrupted", "tools/setup make\n",
     [MARK, SETUP, FORK_FIRST, OTHER, FORK_SECOND, RUN], False),
]


class ProgramsOfATrace(unittest.TestCase):
    def test_cases(self):
        self.assertTrue(os.access(PROGRAM, os.X_OK), f"{PROGRAM} is not installed")
        for name, text, lines, reported in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as scratch:
                trace = os.path.join(scratch, "trace")
                with open(trace, "w", encoding="utf-8") as out:
                    out.write("\n".join(lines) + "\n")
                check_guides.problems.clear()
                block = check_guides.Block(GUIDE, 1, "sh run", text)
                check_guides.check_packages(GUIDE, [block], trace, scratch)
                found = [p for p in check_guides.problems if PROGRAM in p]
                self.assertEqual(bool(found), reported, check_guides.problems)


if __name__ == "__main__":
    unittest.main()

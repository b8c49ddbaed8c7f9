// The fatal start-up messages as standard error shows them, in the order of
// their codes, for the tests of start-up in the process and in whole runs.
#pragma once

inline const char* const fatalMessages[] = {
    "\r\nruntime error R6008\r\n- not enough space for arguments\r\n",
    "\r\nruntime error R6009\r\n- not enough space for environment\r\n",
    "\r\nruntime error R6024\r\n- not enough space for _onexit/atexit table\r\n",
    "\r\nruntime error R6026\r\n- not enough space for stdio initialization\r\n",
    "\r\nruntime error R6027\r\n- not enough space for lowio initialization\r\n",
};

// Reports as standard error shows them, for the tests of every layer that
// see a run end through one: the fatal start-up messages, in the order of
// their codes, and the run-time errors more than one layer's tests meet.
#pragma once

inline const char* const fatalMessages[] = {
    "\r\nruntime error R6008\r\n- not enough space for arguments\r\n",
    "\r\nruntime error R6009\r\n- not enough space for environment\r\n",
    "\r\nruntime error R6024\r\n- not enough space for _onexit/atexit table\r\n",
    "\r\nruntime error R6026\r\n- not enough space for stdio initialization\r\n",
    "\r\nruntime error R6027\r\n- not enough space for lowio initialization\r\n",
};

inline constexpr char heapReport[] = "\r\nrun-time error F6700\r\n- heap space limit exceeded\r\n";
inline constexpr char substringReport[] =
    "\r\nrun-time error F6097: $DEBUG\r\n- CHARACTER substring expression out of range\r\n";
inline constexpr char endOfFileReport[] =
    "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n";

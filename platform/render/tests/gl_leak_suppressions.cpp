// Mesa's EGL and GL drivers keep start-up allocations to the end of the process and unload before the leak
// check runs, so the check cannot tell them from ours (and full stacks make the tests far too slow). Programs
// that draw with GL link this file and leave leak checking out; the same tests on the software renderer run
// in programs with the check on.

extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

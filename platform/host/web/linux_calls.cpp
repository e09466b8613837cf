// The Linux calls that the shared platform code still makes, answered as the browser can: there
// is no timer slack to set, and no library is loaded at run time, so no symbol is ever found.
#include <cstdarg>

extern "C" int prctl(int, ...) { return 0; }
extern "C" void* dlsym(void*, const char*) { return nullptr; }

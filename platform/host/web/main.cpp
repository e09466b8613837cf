// The browser program's entry: the desktop's main under another name, then exit() with its code.
// With ASYNCIFY, a main that returns after the program has once waited is not seen by the
// runtime (no atexit handlers, no exit code for the page); exit() is.
#include <cstdlib>

int karuneo_app_main(int argc, char** argv);

int main(int argc, char** argv) { std::exit(karuneo_app_main(argc, argv)); }

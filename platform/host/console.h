// The program's own texts (--help, --version, a usage error) and the arguments they answer:
// where a host starts a windowed program without a console or with its arguments in another
// encoding, this is where that is mended.
#pragma once

#include <string>
#include <vector>

namespace host {

// The arguments after the program's name, in UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Makes stdout and stderr reach the console the program was started from, where they reach
// nothing yet; false when there is no console to write to.
bool ConnectConsole();

// A text for which there is no console, in a box of its own (`error`: a usage error).
void ShowTextBox(const std::string& text_utf8, bool error);

// A problem the player must know of, in a message box, where standard error reaches no one
// (RouteStandardError said so); returns once the box is closed.
void ShowProblemBox(const std::string& text_utf8);

// Where standard error reaches no one (a windowed program started without a console, as Windows
// starts one from Explorer or a shortcut), what is written there goes to `log_file` from now on,
// the file and its folder made when the first line comes; true when that is so, and the program
// should tell the player in a box what must not go unseen. Elsewhere standard error stays as it
// is, and false.
bool RouteStandardError(const std::string& log_file);

}  // namespace host

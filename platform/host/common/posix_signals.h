// What the POSIX hosts' file code asks of the process's signals.
#pragma once

namespace host {

// SIGXFSZ ignored from the first file opened for writing on (see posix_open_file.cpp).
void IgnoreFileSizeSignal();

}  // namespace host

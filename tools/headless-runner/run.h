// One whole headless run: the backend set up from the options, the real WinMain, the records
// written out.
#pragma once

#include <functional>
#include <string>

#include "tools/headless-runner/options.h"

namespace runner {

// Called after each flip with its frame number (0 for the first), for tests that watch a run.
using FrameWatcher = std::function<void(int frame)>;

// The texts of --help and --version.
std::string HelpText();
std::string VersionText();

// Returns WinMain's exit code.
int Run(const Options& options, const FrameWatcher& watcher = {});

}  // namespace runner

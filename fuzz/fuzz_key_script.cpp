// The headless runner's key-script reader over any bytes: it stays within them, a refusal says
// why, and what it takes, written out as a replay's key lines, reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/replay/replay.h"
#include "tools/headless-runner/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<runner::KeyEvent> keys;
  std::string error;
  if (!runner::ParseKeyScript(text, "fuzz", keys, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  std::string out;
  for (const runner::KeyEvent& key : keys) {
    const std::string line = replay::KeyLine(key.frame, key.virtual_key, key.down);
    if (line.empty() || key.frame > replay::kMaxFrame) std::abort();
    out += line + "\n";
  }
  std::vector<runner::KeyEvent> again;
  if (!runner::ParseKeyScript(out, "fuzz", again, error) || again.size() != keys.size())
    std::abort();
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (again[i].frame != keys[i].frame || again[i].virtual_key != keys[i].virtual_key ||
        again[i].down != keys[i].down)
      std::abort();
  return 0;
}

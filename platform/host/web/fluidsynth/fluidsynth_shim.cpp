// FluidSynth's calls forwarded to FluidSynth compiled to WebAssembly (npm's js-synthesizer), a
// second module in the page: handles are its pointers, strings and samples are copied across.
#include "fluidsynth.h"

#include <emscripten.h>

#include <cstdint>

namespace {

// The page loads libfluidsynth before the game and sets globalThis.karuneoFluid to its module.
EM_JS(int, FluidReady, (), { return typeof globalThis.karuneoFluid === 'object' ? 1 : 0; });

// The calls that pass only numbers, by number.
EM_JS(int, FluidCall, (int which, int a, int b, int c, int d), {
  const F = globalThis.karuneoFluid;
  switch (which) {
    // Each number here must match the one its wrapper passes at the end of the file. The first
    // argument is mostly a handle, and arguments a call has no use for arrive as 0.
    case 0: return F._new_fluid_settings();
    // The deletes return nothing in C, so 0 stands in for a result.
    case 1: F._delete_fluid_settings(a); return 0;
    case 2: return F._new_fluid_synth(a);
    case 3: F._delete_fluid_synth(a); return 0;
    case 4: return F._fluid_synth_set_interp_method(a, b, c);
    case 5: return F._fluid_synth_noteon(a, b, c, d);
    case 6: return F._fluid_synth_noteoff(a, b, c);
    case 7: return F._fluid_synth_key_pressure(a, b, c, d);
    case 8: return F._fluid_synth_cc(a, b, c, d);
    case 9: return F._fluid_synth_program_change(a, b, c);
    case 10: return F._fluid_synth_channel_pressure(a, b, c);
    case 11: return F._fluid_synth_pitch_bend(a, b, c);
  }
  return -1;
});

// The two modules have separate memories, so a pointer to the name means nothing over there: its
// bytes and a closing zero go into a block from the other module's malloc, freed after the call.
// The value travels as a double, which holds any 32-bit int exactly, and `integer` picks which
// setter receives it.
EM_JS(int, FluidSetting, (int settings, const char* name, double value, int integer), {
  const F = globalThis.karuneoFluid;
  const bytes = new TextEncoder().encode(UTF8ToString(name));
  const p = F._malloc(bytes.length + 1);
  F.HEAPU8.set(bytes, p);
  F.HEAPU8[p + bytes.length] = 0;
  const r = integer ? F._fluid_settings_setint(settings, p, value | 0)
                    : F._fluid_settings_setnum(settings, p, value);
  F._free(p);
  return r;
});

// The SoundFont is read from our file system and written into FluidSynth's, loaded, then removed
// there again (FluidSynth keeps the samples it loaded).
EM_JS(int, FluidLoadSoundFont, (int synth, const char* path, int reset), {
  const F = globalThis.karuneoFluid;
  let data;
  try {
    // FS is this program's file system; F.FS, below, is the other module's.
    data = FS.readFile(UTF8ToString(path));
  } catch (e) {
    // The same value as FLUID_FAILED, so an unreadable file looks to the caller like any failed
    // load.
    return -1;
  }
  const name = '/karuneo.sf2';
  F.FS.writeFile(name, data);
  const bytes = new TextEncoder().encode(name);
  const p = F._malloc(bytes.length + 1);
  F.HEAPU8.set(bytes, p);
  F.HEAPU8[p + bytes.length] = 0;
  const id = F._fluid_synth_sfload(synth, p, reset);
  F._free(p);
  try { F.FS.unlink(name); } catch (e) {}
  return id;
});

// Renders into FluidSynth's memory and copies the samples into ours, offsets and strides kept.
EM_JS(int, FluidWrite, (int synth, int frames, float* left, int loff, int linc, float* right,
                        int roff, int rinc), {
  const F = globalThis.karuneoFluid;
  const span = (off, inc) => (frames - 1) * inc + off + 1;
  const same = left === right;
  const lspan = span(loff, linc), rspan = span(roff, rinc);
  const need = (same ? Math.max(lspan, rspan) : lspan + rspan) * 4;
  if (!F.karuneoScratch || F.karuneoScratchBytes < need) {
    // The scratch block is kept on the module between calls and only ever grows, so steady
    // rendering does not allocate. For 512 interleaved frames the spans are 1023 and 1024 samples,
    // and the larger one gives 4096 bytes.
    if (F.karuneoScratch) F._free(F.karuneoScratch);
    F.karuneoScratch = F._malloc(need);
    F.karuneoScratchBytes = need;
  }
  const l = F.karuneoScratch;
  const r = same ? l : l + lspan * 4;
  const result = F._fluid_synth_write_float(synth, frames, l, loff, linc, r, roff, rinc);
  if (same) {
    const n = Math.max(lspan, rspan);
    // Interleaved channels share one block, so a single copy brings both. The heap views are
    // indexed in floats, hence the byte addresses shifted by 2. F.HEAPF32 is looked up after the
    // render because a growth of that memory would replace the view.
    HEAPF32.set(F.HEAPF32.subarray(l >> 2, (l >> 2) + n), left >> 2);
  } else {
    // With separate buffers the right channel lies straight after the left in the scratch block:
    // for 512 frames at increment 1, it starts 2048 bytes in.
    HEAPF32.set(F.HEAPF32.subarray(l >> 2, (l >> 2) + lspan), left >> 2);
    HEAPF32.set(F.HEAPF32.subarray(r >> 2, (r >> 2) + rspan), right >> 2);
  }
  return result;
});

// Pointers have 32 bits in wasm32, so an int carries one whole.
int Handle(const void* p) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(p)); }
template <typename T>
T* Pointer(int handle) {
  // Goes through unsigned first, so an address above 2 GB, negative as an int, is not
  // sign-extended where uintptr_t is wider. A handle of 0 becomes null, which is how a failed
  // creation reaches the caller.
  return reinterpret_cast<T*>(static_cast<std::uintptr_t>(static_cast<unsigned>(handle)));
}

}  // namespace

extern "C" {

fluid_settings_t* new_fluid_settings(void) {
  // The one place that asks whether the other module is there. The calls below use it without
  // asking, so a caller that gets null here must go no further.
  if (!FluidReady()) return nullptr;
  return Pointer<fluid_settings_t>(FluidCall(0, 0, 0, 0, 0));
}
void delete_fluid_settings(fluid_settings_t* s) { FluidCall(1, Handle(s), 0, 0, 0); }
int fluid_settings_setnum(fluid_settings_t* s, const char* name, double value) {
  // The last argument picks the setter: 0 for the floating-point one, 1 for the integer one.
  return FluidSetting(Handle(s), name, value, 0);
}
int fluid_settings_setint(fluid_settings_t* s, const char* name, int value) {
  return FluidSetting(Handle(s), name, value, 1);
}
fluid_synth_t* new_fluid_synth(fluid_settings_t* s) {
  // The synthesiser goes on using these settings, so they must outlive it.
  return Pointer<fluid_synth_t>(FluidCall(2, Handle(s), 0, 0, 0));
}
// Comes before delete_fluid_settings when both are taken down.
void delete_fluid_synth(fluid_synth_t* s) { FluidCall(3, Handle(s), 0, 0, 0); }
int fluid_synth_set_interp_method(fluid_synth_t* s, int channel, int method) {
  return FluidCall(4, Handle(s), channel, method, 0);
}
int fluid_synth_sfload(fluid_synth_t* s, const char* path, int reset_presets) {
  // Has its own bridge, since the file itself has to cross over and not just numbers.
  return FluidLoadSoundFont(Handle(s), path, reset_presets);
}
int fluid_synth_noteon(fluid_synth_t* s, int channel, int key, int velocity) {
  return FluidCall(5, Handle(s), channel, key, velocity);
}
int fluid_synth_noteoff(fluid_synth_t* s, int channel, int key) {
  return FluidCall(6, Handle(s), channel, key, 0);
}
int fluid_synth_key_pressure(fluid_synth_t* s, int channel, int key, int value) {
  return FluidCall(7, Handle(s), channel, key, value);
}
int fluid_synth_cc(fluid_synth_t* s, int channel, int control, int value) {
  return FluidCall(8, Handle(s), channel, control, value);
}
int fluid_synth_program_change(fluid_synth_t* s, int channel, int program) {
  return FluidCall(9, Handle(s), channel, program, 0);
}
int fluid_synth_channel_pressure(fluid_synth_t* s, int channel, int value) {
  return FluidCall(10, Handle(s), channel, value, 0);
}
int fluid_synth_pitch_bend(fluid_synth_t* s, int channel, int value) {
  // FluidSynth takes the bend as one 14-bit number, 0 to 16383 with 8192 as the centre, so the two
  // MIDI data bytes must be joined before this call.
  return FluidCall(11, Handle(s), channel, value, 0);
}
int fluid_synth_write_float(fluid_synth_t* s, int frames, void* left, int left_offset,
                            int left_increment, void* right, int right_offset,
                            int right_increment) {
  // The buffers are untyped in FluidSynth's interface but hold floats here. Passing the same
  // pointer for both sides is what FluidWrite recognises as interleaved output.
  return FluidWrite(Handle(s), frames, static_cast<float*>(left), left_offset, left_increment,
                    static_cast<float*>(right), right_offset, right_increment);
}

// FluidSynth's own messages stay in the other module (its printErr goes to the console); the
// hook is kept so the caller's bookkeeping is the same.
fluid_log_function_t fluid_set_log_function(int, fluid_log_function_t, void*) { return nullptr; }

}  // extern "C"

// The part of FluidSynth's C interface the music port calls, for the browser: the calls are
// forwarded to FluidSynth compiled to WebAssembly (npm's js-synthesizer) by fluidsynth_shim.cpp.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Declares the C calls by which a caller makes settings, makes a synthesiser from them, loads a
// SoundFont, sends channel messages and renders samples. Both structs stay incomplete: their
// pointers are addresses in another module's memory, good only for handing back to these calls and
// never for reading through.
typedef struct _fluid_settings_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef void (*fluid_log_function_t)(int level, const char* message, void* data);

enum { FLUID_OK = 0, FLUID_FAILED = -1 };
// Passed on as plain numbers, so the values must stay equal to FluidSynth's own.
enum { FLUID_INTERP_NONE = 0, FLUID_INTERP_LINEAR = 1, FLUID_INTERP_4THORDER = 4 };
enum fluid_log_level { FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG, LAST_LOG_LEVEL };

fluid_settings_t* new_fluid_settings(void);
void delete_fluid_settings(fluid_settings_t* settings);
int fluid_settings_setnum(fluid_settings_t* settings, const char* name, double value);
int fluid_settings_setint(fluid_settings_t* settings, const char* name, int value);

fluid_synth_t* new_fluid_synth(fluid_settings_t* settings);
void delete_fluid_synth(fluid_synth_t* synth);
int fluid_synth_set_interp_method(fluid_synth_t* synth, int channel, int method);
// Returns the SoundFont's id, or FLUID_FAILED.
int fluid_synth_sfload(fluid_synth_t* synth, const char* path, int reset_presets);
int fluid_synth_noteon(fluid_synth_t* synth, int channel, int key, int velocity);
int fluid_synth_noteoff(fluid_synth_t* synth, int channel, int key);
int fluid_synth_key_pressure(fluid_synth_t* synth, int channel, int key, int value);
int fluid_synth_cc(fluid_synth_t* synth, int channel, int control, int value);
int fluid_synth_program_change(fluid_synth_t* synth, int channel, int program);
int fluid_synth_channel_pressure(fluid_synth_t* synth, int channel, int value);
int fluid_synth_pitch_bend(fluid_synth_t* synth, int channel, int value);
// Offsets and increments count samples, not bytes: interleaved stereo passes one buffer twice,
// with offsets 0 and 1 and both increments 2.
int fluid_synth_write_float(fluid_synth_t* synth, int frames, void* left, int left_offset,
                            int left_increment, void* right, int right_offset, int right_increment);

fluid_log_function_t fluid_set_log_function(int level, fluid_log_function_t function, void* data);

#ifdef __cplusplus
}
#endif

// Test controls of the sound buffers (the headless backend's tests only).
#pragma once

#include "platform/sound.h"

namespace soft {

// The buffer's sound memory is taken away: it and every duplicate sharing that memory fall silent
// and report DSBSTATUS_BUFFERLOST until one of them is restored.
void LoseSoundBuffer(DirectSoundBuffer* buffer);
void LoseAllSoundBuffers();
// Buffers created or duplicated and not yet released to nothing.
int LiveSoundBufferCount();

}  // namespace soft

// Fault names (soft::InjectFault): "DirectSoundCreate", "SetCooperativeLevel",
// "CreateSoundBuffer", "DuplicateSoundBuffer", "GetStatus", "Play", "Stop", "SetCurrentPosition",
// and, apart from the display surfaces' operations of the same names, "SoundBuffer::Lock",
// "SoundBuffer::Unlock" and "SoundBuffer::Restore".

// The music player: one looped standard MIDI file at a time, changed by the game's cues.
#pragma once

#include "platform/music.h"

extern HWND hWndDM;
extern MusicPerformance* lpPerformance;
extern DirectMusic* lpDirectMusic;
extern MusicLoader* lpLoader;
extern MusicSegment* lpSegment;
extern DMUS_OBJECTDESC ObjDesc;

// The wide file names of the music cues 1 to 7, indexed by cue number (entry 0 unused).
extern const WCHAR* const kMusicCueFiles[8];

int DMInit();
int DMInitDesc();
int DMPlayMidi(const WCHAR* name);
void DMStop();
void DMUnloadSegment();
void DMRelease();

// The music file of each cue, by CUE_ number.
#include "music/music.h"

const WCHAR* const kMusicCueFiles[8] = {
    nullptr,                // CUE_NONE: no request
    u"midi\\field.mid",     // CUE_FIELD
    u"midi\\menu.mid",      // CUE_MENU
    u"midi\\boss.mid",      // CUE_BOSS
    u"midi\\ivent.mid",     // CUE_EVENT
    u"midi\\gameover.mid",  // CUE_GAMEOVER
    u"midi\\clear.mid",     // CUE_CLEAR
    u"midi\\ending.mid",    // CUE_ENDING
};

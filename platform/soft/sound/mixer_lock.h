// Holds the mixer's lock for a scope: every change to what a buffer plays is made under it.
#pragma once

#include "platform/soft/mixer.h"

namespace soft {

class MixerLock {
 public:
  MixerLock() { Mixer::Instance().Lock(); }
  ~MixerLock() { Mixer::Instance().Unlock(); }
  MixerLock(const MixerLock&) = delete;
  MixerLock& operator=(const MixerLock&) = delete;
};

}  // namespace soft

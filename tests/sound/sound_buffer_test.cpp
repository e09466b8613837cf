// The sound buffers and the mixer beneath the layer: formats, conversion quality, limits,
// duplicates, loss, and the audio thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/soft/faults.h"
#include "platform/soft/mixer.h"
#include "platform/soft/sound/sound_control.h"
#include "platform/sound.h"
#include "tests/sound/wave_bytes.h"

namespace {

using sound_test::Bytes;
using sound_test::FmtData;
using sound_test::Sine;
using sound_test::ToneLevel;

// Tests the sound buffers directly, without DSPlay's round robin: describe a format, create a
// buffer, fill it through Lock and Unlock, play it, then judge the rendered samples and the
// reported status. Output is interleaved stereo at 48,000 frames a second, and rendering is what
// moves the playing positions on in most tests. Format copies just the 16 bytes of PCM fields,
// leaving cbSize zero, and sets the tag apart so that a non-PCM format can be described too.
WAVEFORMATEX Format(int channels, int rate, int bits, int tag = WAVE_FORMAT_PCM) {
  WAVEFORMATEX format{};
  const Bytes raw = FmtData(channels, rate, bits);
  std::memcpy(&format, raw.data(), 16);
  format.wFormatTag = static_cast<WORD>(tag);
  return format;
}

// Owns the sound object and each buffer listed in made, which TearDown releases before the object
// itself. A test that releases a buffer on its own must keep it out of made, or it would be
// released twice.
class SoundBuffers : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install();
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  }
  void TearDown() override {
    for (DirectSoundBuffer* buffer : made) buffer->Release();
    ds->Release();
  }

  // Returns null after a failed creation instead of asserting, because ASSERT macros work only in
  // functions that return void. The buffer is exactly as large as the samples.
  DirectSoundBuffer* Make(const WAVEFORMATEX& format, const Bytes& samples) {
    DSBUFFERDESC desc{36, DSBCAPS_STATIC, static_cast<DWORD>(samples.size()), 0, &format};
    DirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    if (buffer == nullptr) return nullptr;
    Fill(buffer, samples);
    made.push_back(buffer);
    return buffer;
  }
  // Locks from offset 0 for no more than the buffer's size, so the range can't wrap and must come
  // back as a single part. A failed ASSERT here leaves only this function; the calling test goes
  // on.
  static void Fill(DirectSoundBuffer* buffer, const Bytes& samples) {
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    ASSERT_EQ(
        buffer->Lock(0, static_cast<DWORD>(samples.size()), &part1, &bytes1, &part2, &bytes2, 0),
        DS_OK);
    ASSERT_EQ(bytes1, samples.size());
    ASSERT_EQ(part2, nullptr);
    ASSERT_EQ(bytes2, 0u);
    std::memcpy(part1, samples.data(), bytes1);
    ASSERT_EQ(buffer->Unlock(part1, bytes1, part2, bytes2), DS_OK);
  }
  static DWORD Status(DirectSoundBuffer* buffer) {
    // A value that is no real status, so a query that writes nothing can't pass for idle, which is
    // 0.
    DWORD status = 0xFFFF;
    EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
    return status;
  }

  DirectSound* ds = nullptr;
  std::vector<DirectSoundBuffer*> made;
};

TEST_F(SoundBuffers, DescriptionsOutsideWhatTheMixerTakesAreRefused) {
  const WAVEFORMATEX good = Format(1, 22050, 8);
  const struct {
    const char* what;
    WAVEFORMATEX format;
    bool with_format;
    DWORD bytes;
    HRESULT result;
  } cases[] = {
      {"no format", good, false, 100, DSERR_INVALIDPARAM},
      {"no bytes", good, true, 0, DSERR_INVALIDPARAM},
      {"fewer than four bytes", good, true, 3, DSERR_INVALIDPARAM},
      {"too large", good, true, DSBSIZE_MAX + 1, DSERR_INVALIDPARAM},
      {"not PCM", Format(1, 22050, 8, 3), true, 100, DSERR_BADFORMAT},
      {"no channels", Format(0, 22050, 8), true, 100, DSERR_BADFORMAT},
      {"three channels", Format(3, 22050, 8), true, 100, DSERR_BADFORMAT},
      {"24-bit", Format(1, 22050, 24), true, 100, DSERR_BADFORMAT},
      {"3,999 Hz", Format(1, 3999, 8), true, 100, DSERR_BADFORMAT},
      {"192,001 Hz", Format(2, 192001, 16), true, 100, DSERR_BADFORMAT},
      {"4,000 Hz", Format(1, 4000, 8), true, 4, DS_OK},
      {"192,000 Hz", Format(2, 192000, 16), true, 100, DS_OK},
      // Longer than a minute costs too much once converted: a 64 MiB data chunk is refused in
      // any format.
      {"a minute at 4,000 Hz", Format(1, 4000, 8), true, 60 * 4000, DS_OK},
      {"a minute and a frame", Format(1, 4000, 8), true, 60 * 4000 + 1, DSERR_OUTOFMEMORY},
      {"64 MiB at 192,000 Hz", Format(2, 192000, 16), true, 64 << 20, DSERR_OUTOFMEMORY},
  };
  // One byte is one frame in 8-bit mono, so 240,000 bytes at 4,000 Hz are exactly a minute and one
  // more byte is too long. 64 MiB of 16-bit stereo at 192,000 Hz, 768,000 bytes a second, last
  // about 87 seconds.
  for (const auto& c : cases) {
    DSBUFFERDESC desc{36, DSBCAPS_STATIC, c.bytes, 0, c.with_format ? &c.format : nullptr};
    // A non-null marker, never followed: it shows that a refused creation sets the pointer to
    // null.
    DirectSoundBuffer* buffer = reinterpret_cast<DirectSoundBuffer*>(8);
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &buffer, nullptr), c.result) << c.what;
    if (c.result != DS_OK) {
      EXPECT_EQ(buffer, nullptr) << c.what;
    } else if (buffer != nullptr) {
      buffer->Release();
    }
  }
  DirectSoundBuffer* buffer = nullptr;
  EXPECT_EQ(ds->CreateSoundBuffer(nullptr, &buffer, nullptr), DSERR_INVALIDPARAM);
  DSBUFFERDESC desc{36, 0, 100, 0, &good};
  // Any non-null third argument asks for aggregation; the description's address serves as one.
  EXPECT_EQ(ds->CreateSoundBuffer(&desc, &buffer, &desc), DSERR_NOAGGREGATION);
}

TEST_F(SoundBuffers, OnlyThePcmBytesOfTheFormatAreReadAndTheyAreCopied) {
  // The 16 bytes at the very end of a block of exactly that size: reading cbSize would be caught.
  auto block = std::make_unique<BYTE[]>(16);
  const Bytes raw = FmtData(1, 24000, 16);
  std::memcpy(block.get(), raw.data(), 16);
  const auto* format = reinterpret_cast<const WAVEFORMATEX*>(block.get());
  const Bytes samples = Sine(1, 24000, 16, 1000.0, 0.1, 0.5);
  DSBUFFERDESC desc{36, DSBCAPS_STATIC, static_cast<DWORD>(samples.size()), 0, format};
  DirectSoundBuffer* buffer = nullptr;
  ASSERT_EQ(ds->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
  made.push_back(buffer);
  block.reset();  // the caller's format is gone
  Fill(buffer, samples);
  buffer->Play(0, 0, 0);
  const std::vector<float> out = headless::RenderAudio(4800);
  // The rate and depth are needed to convert 24,000 Hz samples after the block is gone; a wrong
  // rate would move the tone away from 1,000 Hz.
  EXPECT_NEAR(ToneLevel(out, 2, 1000.0, 48000), 0.5, 0.01);
}

struct Conversion {
  int channels, rate, bits;
};

TEST_F(SoundBuffers, EveryFormatComesOutAtItsPitchLevelAndLength) {
  const Conversion cases[] = {{1, 4000, 8},   {1, 11025, 8},  {2, 11025, 16}, {1, 22050, 16},
                              {2, 22050, 8},  {1, 44100, 16}, {2, 48000, 16}, {2, 22051, 16},
                              {1, 96000, 16}, {2, 192000, 16}};
  for (const Conversion& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.bits) + " bits, " +
                 std::to_string(c.channels) + " channels");
    DirectSoundBuffer* buffer =
        Make(Format(c.channels, c.rate, c.bits), Sine(c.channels, c.rate, c.bits, 600.0, 0.3, 0.6));
    ASSERT_NE(buffer, nullptr);
    buffer->Play(0, 0, 0);
    // 600 frames more than the 0.3 s sound needs, so its end falls inside the render.
    const std::vector<float> out = headless::RenderAudio(15000);
    // 4,800 frames (60 periods) in the steady middle.
    const std::vector<float> middle(out.begin() + 2 * 4000, out.begin() + 2 * 8800);
    // An 8-bit step is 1/128, about 0.008 of full scale, so the coarser samples get more room.
    const double tolerance = c.bits == 8 ? 0.02 : 0.005;
    for (int channel = 0; channel < 2; ++channel) {
      // Starting one float later with a stride of 2 picks the right channel. Mono sources must
      // reach both channels at the same level.
      const std::vector<float> one(middle.begin() + channel, middle.end());
      EXPECT_NEAR(ToneLevel(one, 2, 600.0, 48000), 0.6, tolerance);
      // Twice the tone's frequency: energy there would mean the conversion distorts the wave.
      EXPECT_LT(ToneLevel(one, 2, 1200.0, 48000), 0.003);
    }
    // 0.3 s is 14,400 frames; the buffer then falls idle.
    EXPECT_EQ(Status(buffer), 0u);
    // The last frame of the left channel that is still audible. It may miss the nominal end by 48
    // frames, one millisecond, as the sine passes through zero and the conversion filter has a
    // tail.
    int last = 0;
    for (int i = 0; i < 15000; ++i)
      if (std::fabs(out[2 * i]) > 0.01f) last = i;
    EXPECT_NEAR(last, 14400, 48);
  }
}

TEST_F(SoundBuffers, TonesAboveTheLowerRatesLimitAreFilteredOut) {
  // Going down, a tone folds around the output rate: 48,000 - 30,000 = 18,000. Going up, its
  // mirror image lies below the source rate: 22,050 - 8,000 = 14,050.
  const struct {
    const char* what;
    Conversion format;
    double tone;
    double unwanted;  // where a poor resampler would put it
  } cases[] = {
      {"down from 96 kHz", {1, 96000, 16}, 30000.0, 18000.0},
      {"down from 192 kHz", {1, 192000, 16}, 40000.0, 8000.0},
      {"up from 22,050 Hz", {1, 22050, 16}, 8000.0, 14050.0},
      {"up from 11,025 Hz", {1, 11025, 16}, 4000.0, 7025.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Conversion& f = c.format;
    DirectSoundBuffer* buffer =
        Make(Format(f.channels, f.rate, f.bits), Sine(1, f.rate, 16, c.tone, 0.2, 0.45));
    buffer->Play(0, 0, 0);
    const std::vector<float> out = headless::RenderAudio(9600);
    const std::vector<float> middle(out.begin() + 2 * 2400, out.begin() + 2 * 7200);
    // A 48,000 Hz output holds nothing above 24,000 Hz, so for the higher tones only the folded
    // frequency is measured.
    const double wanted = c.tone < 24000 ? ToneLevel(middle, 2, c.tone, 48000) : 0.0;
    if (c.tone < 24000) {
      EXPECT_NEAR(wanted, 0.45, 0.006);
    }
    // A factor of 1e-4 in amplitude is 80 dB, taken from the tone's level of 0.45.
    EXPECT_LT(ToneLevel(middle, 2, c.unwanted, 48000), 0.45e-4);  // 80 dB down
  }
}

// The limiter's own cases are in mixer_test.cpp; here the sum of real buffers.
TEST_F(SoundBuffers, TheSumIsLimitedWithoutWrappingRound) {
  // Unsigned 8-bit samples centre on 128, so 0xFF is 127/128 and 0x00 is -1. Two loud buffers sum
  // to about 1.98; three low ones on top bring that to about -1.02.
  const Bytes loud(4000, 0xFF);  // 8-bit full positive
  const Bytes low(4000, 0x00);   // 8-bit full negative
  DirectSoundBuffer* a = Make(Format(1, 48000, 8), loud);
  DirectSoundBuffer* b = Make(Format(1, 48000, 8), loud);
  DirectSoundBuffer* c = Make(Format(2, 48000, 8), low);
  DirectSoundBuffer* d = Make(Format(2, 48000, 8), low);
  DirectSoundBuffer* e = Make(Format(2, 48000, 8), low);
  a->Play(0, 0, 0);
  b->Play(0, 0, 0);
  const std::vector<float> twice = headless::RenderAudio(10);  // a sum of about +2
  // A constant input must give a constant output, the same in both channels, so each sample is
  // compared with the first.
  EXPECT_EQ(twice, std::vector<float>(20, twice[0]));
  EXPECT_GT(twice[0], 0.97f);
  EXPECT_LE(twice[0], 1.0f);
  c->Play(0, 0, 0);
  d->Play(0, 0, 0);
  e->Play(0, 0, 0);
  const std::vector<float> past = headless::RenderAudio(10);  // about -1: bent, not wrapped
  EXPECT_EQ(past, std::vector<float>(20, past[0]));
  EXPECT_LT(past[0], -0.85f);
  EXPECT_GT(past[0], -0.9f);
}

// Adds its value to what the buffer already holds, as the mixer sums its sources in place; a frame
// is two floats.
class Constant final : public soft::AudioSource {
 public:
  explicit Constant(float value) : value_(value) {}
  void RenderAdd(float* out, int frames) override {
    for (int i = 0; i < 2 * frames; ++i) out[i] += value_;
  }

 private:
  float value_;
};

TEST_F(SoundBuffers, OtherSourcesAreAddedWhileAttached) {
  Constant quarter(0.25f);
  Constant nan(std::nanf(""));
  soft::Mixer& mixer = soft::Mixer::Instance();
  mixer.Attach(&quarter);
  mixer.Attach(&quarter);  // once is enough
  // Were the source attached twice, this would be 0.5. A level of 0.25 is low enough to pass the
  // limiter unchanged.
  EXPECT_EQ(headless::RenderAudio(3), std::vector<float>(6, 0.25f));
  mixer.Attach(&nan);
  // One NaN source makes the whole sum NaN, and the limiter turns that into 0, so the quarter is
  // not heard either.
  EXPECT_EQ(headless::RenderAudio(3), std::vector<float>(6, 0.0f));  // never NaN out
  // The mixer holds plain pointers to these locals, so both must be detached before the test
  // returns.
  mixer.Detach(&nan);
  mixer.Detach(&quarter);
  EXPECT_EQ(headless::RenderAudio(3), std::vector<float>(6, 0.0f));
}

// 0.01 s is 480 frames: after 240 the buffer is halfway and still playing, after 240 more it is
// idle. Volume 0 silences the output without stopping the position.
TEST_F(SoundBuffers, ASilencedBufferStillPlaysItsLength) {
  DirectSoundBuffer* buffer = Make(Format(1, 48000, 16), Sine(1, 48000, 16, 500, 0.01, 0.4));
  soft::SetVolumes(100, 0);
  buffer->Play(0, 0, 0);
  EXPECT_EQ(headless::RenderAudio(240), std::vector<float>(480, 0.0f));
  EXPECT_EQ(Status(buffer), DSBSTATUS_PLAYING);  // what DSPlay's round robin looks at
  headless::RenderAudio(240);
  EXPECT_EQ(Status(buffer), 0u);
  // The volumes belong to the shared mixer, not to this buffer, and TearDown does not put them
  // back.
  soft::SetVolumes(100, 100);
}

TEST_F(SoundBuffers, DuplicatesShareMemoryButPlayOnTheirOwn) {
  DirectSoundBuffer* original = Make(Format(1, 48000, 16), Sine(1, 48000, 16, 500, 0.1, 0.5));
  DirectSoundBuffer* copy = nullptr;
  ASSERT_EQ(ds->DuplicateSoundBuffer(original, &copy), DS_OK);
  made.push_back(copy);
  // Only the copy is started, so an idle original shows that each has its own status.
  copy->Play(0, 0, DSBPLAY_LOOPING);
  EXPECT_EQ(Status(original), 0u);
  EXPECT_EQ(Status(copy), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  const std::vector<float> looped = headless::RenderAudio(9600);  // twice round
  // 0.1 s is 4,800 frames, so frame i of the second round must equal frame i of the first exactly,
  // without a seam at the wrap.
  for (int i = 0; i < 4800; ++i) ASSERT_EQ(looped[2 * i], looped[2 * (4800 + i)]);
  EXPECT_EQ(Status(copy), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);

  // Writing through the original changes what the duplicate plays.
  Fill(original, Bytes(9600, 0));
  EXPECT_EQ(headless::RenderAudio(10), std::vector<float>(20, 0.0f));
  copy->Stop();
  EXPECT_EQ(Status(copy), 0u);

  soft::InjectFault("DuplicateSoundBuffer", DSERR_ALLOCATED);
  DirectSoundBuffer* failed = reinterpret_cast<DirectSoundBuffer*>(8);
  EXPECT_EQ(ds->DuplicateSoundBuffer(original, &failed), DSERR_ALLOCATED);
  EXPECT_EQ(failed, nullptr);
}

// Each sample's value is its frame number and the rate needs no conversion, so an output of n /
// 32768 tells which frame was played. Positions are in bytes: 2,000 bytes of 16-bit mono are frame
// 1,000.
TEST_F(SoundBuffers, PlayStartsWhereThePositionStands) {
  Bytes ramp;
  for (int i = 0; i < 4800; ++i) sound_test::PutLe(ramp, static_cast<std::uint16_t>(i), 2);
  DirectSoundBuffer* buffer = Make(Format(1, 48000, 16), ramp);
  EXPECT_EQ(buffer->SetCurrentPosition(2000), DS_OK);  // frame 1,000
  buffer->Play(0, 0, 0);
  EXPECT_FLOAT_EQ(headless::RenderAudio(1)[0], 1000 / 32768.0f);
  buffer->Stop();
  // Stop keeps the position, so playing goes on at frame 1,001. That is why DSStop sets the
  // position to 0 itself.
  buffer->Play(0, 0, 0);
  EXPECT_FLOAT_EQ(headless::RenderAudio(1)[0], 1001 / 32768.0f);
  // 9,600 is the buffer's size in bytes, one past the last valid position.
  EXPECT_EQ(buffer->SetCurrentPosition(9600), DSERR_INVALIDPARAM);
  // Frame 1,002 is next, so 4,000 more frames run past the end at 4,800.
  headless::RenderAudio(4000);
  EXPECT_EQ(Status(buffer), 0u);
  // Having fallen idle at its end, it starts from the beginning again.
  buffer->Play(0, 0, 0);
  EXPECT_FLOAT_EQ(headless::RenderAudio(1)[0], 0.0f);
  EXPECT_FLOAT_EQ(headless::RenderAudio(1)[0], 1 / 32768.0f);
}

TEST_F(SoundBuffers, LockGivesTheRangeAndWrapsPastTheEnd) {
  DirectSoundBuffer* buffer = Make(Format(1, 8000, 8), Bytes(100, 0x80));
  void* part1 = nullptr;
  void* part2 = nullptr;
  DWORD bytes1 = 0;
  DWORD bytes2 = 0;
  ASSERT_EQ(buffer->Lock(0, 100, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
  // Kept because the next Lock overwrites part1, and the wrapped part must begin at this address.
  void* start = part1;
  EXPECT_EQ(bytes1, 100u);
  EXPECT_EQ(bytes2, 0u);
  // Ten bytes remain from 90 to the end, so the other 20 come from the start as the second part.
  ASSERT_EQ(buffer->Lock(90, 30, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
  EXPECT_EQ(part1, static_cast<BYTE*>(start) + 90);
  EXPECT_EQ(bytes1, 10u);
  EXPECT_EQ(part2, start);
  EXPECT_EQ(bytes2, 20u);
  EXPECT_EQ(buffer->Unlock(part1, bytes1, part2, bytes2), DS_OK);
  // An offset equal to the size is already outside, and a range longer than the buffer is refused
  // rather than wrapped onto itself.
  EXPECT_EQ(buffer->Lock(100, 1, &part1, &bytes1, &part2, &bytes2, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->Lock(0, 101, &part1, &bytes1, &part2, &bytes2, 0), DSERR_INVALIDPARAM);
  BYTE outside[4];
  // Unlock checks that the pointer lies in the buffer's own memory.
  EXPECT_EQ(buffer->Unlock(outside, 4, nullptr, 0), DSERR_INVALIDPARAM);
}

TEST_F(SoundBuffers, ALostBufferReportsOnlyThatUntilRestored) {
  DirectSoundBuffer* buffer = Make(Format(1, 48000, 16), Sine(1, 48000, 16, 500, 0.1, 0.5));
  buffer->Play(0, 0, DSBPLAY_LOOPING);
  soft::LoseSoundBuffer(buffer);
  // The playing and looping bits are gone as well. DSPlay restores a buffer only when its status
  // is exactly this value.
  EXPECT_EQ(Status(buffer), DSBSTATUS_BUFFERLOST);
  EXPECT_EQ(headless::RenderAudio(10), std::vector<float>(20, 0.0f));
  EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_BUFFERLOST);
  void* part1 = nullptr;
  DWORD bytes1 = 0;
  EXPECT_EQ(buffer->Lock(0, 4, &part1, &bytes1, nullptr, nullptr, 0), DSERR_BUFFERLOST);

  soft::InjectFault("SoundBuffer::Restore", DSERR_BUFFERLOST);
  EXPECT_EQ(buffer->Restore(), DSERR_BUFFERLOST);
  // The injected fault was used up by the first call. Restoring does not resume the loop: the
  // buffer is idle until it is played again.
  EXPECT_EQ(buffer->Restore(), DS_OK);
  EXPECT_EQ(Status(buffer), 0u);
  // The memory is back but empty: playing it before a refill is silence.
  EXPECT_EQ(buffer->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(headless::RenderAudio(10), std::vector<float>(20, 0.0f));
}

// 1,103 frames at 11,025 Hz last just over 100 ms, so the sound is still playing after 60 ms and
// has ended after 101. Nothing is rendered here: Sleep alone moves the position.
TEST_F(SoundBuffers, PositionsAdvanceOnTheVirtualClock) {
  DirectSoundBuffer* buffer = Make(Format(1, 11025, 8), Bytes(1103, 0x90));  // 100 ms
  buffer->Play(0, 0, 0);
  Sleep(60);
  EXPECT_EQ(Status(buffer), DSBSTATUS_PLAYING);
  Sleep(41);
  EXPECT_EQ(Status(buffer), 0u);
}

// Each fault hits one call and the second call must succeed. The order of the cases matters: the
// Lock case's second call fills part and bytes, which the Unlock case then hands back.
TEST_F(SoundBuffers, FaultsComeBackFromTheirOperations) {
  DirectSoundBuffer* buffer = Make(Format(1, 8000, 8), Bytes(100, 0x80));
  DWORD status = 0;
  void* part = nullptr;
  DWORD bytes = 0;
  const struct {
    const char* name;
    std::function<HRESULT()> call;
  } cases[] = {
      {"GetStatus", [&] { return buffer->GetStatus(&status); }},
      {"Play", [&] { return buffer->Play(0, 0, 0); }},
      {"Stop", [&] { return buffer->Stop(); }},
      {"SetCurrentPosition", [&] { return buffer->SetCurrentPosition(0); }},
      {"SoundBuffer::Lock",
       [&] { return buffer->Lock(0, 100, &part, &bytes, nullptr, nullptr, 0); }},
      {"SoundBuffer::Unlock", [&] { return buffer->Unlock(part, bytes, nullptr, 0); }},
      {"SetCooperativeLevel", [&] { return ds->SetCooperativeLevel(nullptr, DSSCL_NORMAL); }},
  };
  for (const auto& c : cases) {
    soft::InjectFault(c.name, DSERR_INVALIDCALL);
    EXPECT_EQ(c.call(), DSERR_INVALIDCALL) << c.name;
    EXPECT_EQ(c.call(), DS_OK) << c.name;
  }
  DirectSound* other = reinterpret_cast<DirectSound*>(8);
  soft::InjectFault("DirectSoundCreate", DSERR_NODRIVER);
  EXPECT_EQ(DirectSoundCreate(nullptr, &other, nullptr), DSERR_NODRIVER);
  EXPECT_EQ(other, nullptr);
}

// Runs buffer calls against a thread that keeps mixing blocks of 256 frames. It checks no samples:
// what counts is that creating, losing, stopping and releasing buffers in the middle of a render
// does no harm. The buffers stay out of made because each round releases its own.
TEST_F(SoundBuffers, TheAudioThreadMixesWhileTheGameCallsIn) {
  const WAVEFORMATEX format = Format(2, 22050, 16);
  const Bytes samples = Sine(2, 22050, 16, 700, 0.05, 0.3);
  std::atomic<bool> done{false};
  std::thread audio([&done] {
    std::vector<float> out(2 * 256);
    while (!done) soft::Mixer::Instance().Render(out.data(), 256);
  });
  for (int round = 0; round < 200; ++round) {
    DSBUFFERDESC desc{36, DSBCAPS_STATIC, static_cast<DWORD>(samples.size()), 0, &format};
    DirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    Fill(buffer, samples);
    DirectSoundBuffer* copy = nullptr;
    ASSERT_EQ(ds->DuplicateSoundBuffer(buffer, &copy), DS_OK);
    buffer->Play(0, 0, round % 2 == 0 ? DSBPLAY_LOOPING : 0);
    copy->Play(0, 0, 0);
    Status(copy);
    // The pair shares its memory, so losing the copy loses the original too, and the Restore below
    // has real work in every third round.
    if (round % 3 == 0) soft::LoseSoundBuffer(copy);
    buffer->Restore();
    buffer->Stop();
    buffer->Release();  // the duplicate may still be sounding
    copy->Release();
  }
  // Must come before the join: the thread leaves its loop only once it sees this flag.
  done = true;
  audio.join();
}

}  // namespace

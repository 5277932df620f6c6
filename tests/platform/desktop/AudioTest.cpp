// Sound: clips from WAV files, the play state an AudioSource keeps without any device
// (headless), and the OpenAL backend rendered through its loopback device.
#include <AL/alc.h>
#include <AL/efx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include "platform/scene/AudioSource.h"
#include "platform/scene/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/desktop/OpenAlAudio.h"
#include "platform/scene/SoundBank.h"

using namespace quellix::platform;

namespace {

// Follows sound from WAV bytes to mixed output. Small helpers build clips and WAV images in
// memory, the engine's SoundBank hands clips out by name, and an AudioSource keeps its play state
// as frames advance, with or without a backend. Once setAudio() attaches an OpenAlAudio, running a
// frame turns playing sources into voices, so a test must run a frame between play() or stop() and
// a check on voices. The 0.1 s step makes the 0.5 s test clip last five frames.
constexpr float kDt = 0.1f;

// Makes a 440 Hz sine in 16-bit samples; 0.5 s at 22050 Hz gives 11025 of them. The amplitude is a
// fraction of full scale, so 0.8 peaks near 26214, and the RMS level is the amplitude divided by
// the square root of 2.
SoundClip tone(float seconds, float amplitude = 0.8f, int rate = 22050) {
    SoundClip c;
    c.sampleRate = rate;
    const auto n = static_cast<std::size_t>(seconds * static_cast<float>(rate));
    c.samples.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        c.samples[i] = static_cast<std::int16_t>(std::lround(
            amplitude * 32767.f * std::sin(2.f * std::numbers::pi_v<float> * 440.f * static_cast<float>(i) / static_cast<float>(rate))));
    return c;
}

// WAV stores numbers low byte first: 1000, which is 0x03E8, becomes E8 03.
void put16(std::vector<std::uint8_t>& b, int v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}
// Copies exactly four characters, so t must have at least that many; the space in "fmt " is part
// of the tag.
void tag(std::vector<std::uint8_t>& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
}

// A WAV image with the given format fields and raw sample bytes.
std::vector<std::uint8_t> wav(int format, int channels, int rate, int bits, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> b;
    tag(b, "RIFF");
    // The RIFF size counts what follows this field: 4 bytes for WAVE, 8 + 16 for the fmt chunk and
    // 8 for the data header make 36, and the samples come on top.
    put32(b, static_cast<std::uint32_t>(36 + data.size()));
    tag(b, "WAVE");
    tag(b, "fmt ");
    put32(b, 16);
    put16(b, format);
    put16(b, channels);
    put32(b, static_cast<std::uint32_t>(rate));
    // Bytes per second: 16-bit mono at 1000 Hz gives 1000 * 1 * 16 / 8 = 2000. The field after it
    // is the size of one frame, 2 bytes in that case.
    put32(b, static_cast<std::uint32_t>(rate * channels * bits / 8));
    put16(b, channels * bits / 8);
    put16(b, bits);
    tag(b, "data");
    put32(b, static_cast<std::uint32_t>(data.size()));
    for (std::uint8_t v : data) b.push_back(v);
    return b;
}

struct SoundFixture : ::testing::Test {
    Engine engine;
    // Must stay below engine, because members are initialised in the order of declaration and this
    // one calls into it.
    GameObject* obj = engine.createObject("Speaker");

    void SetUp() override { engine.sounds().registerClip("test/half", tone(0.5f)); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kDt);
    }
};

// --- decoding --------------------------------------------------------------------------

struct WavCase {
    const char* name;
    int format, channels, bits;
    std::vector<std::uint8_t> data;
    float length;  // seconds at 1000 Hz
    float firstSample;
};

TEST(SoundClipTest, DecodesEveryPcmLayoutWeWrite) {
    // The first sample is half of full scale in each layout: 0x4000 / 32768 for 16 bits, (192 -
    // 128) / 128 for unsigned 8 bits and 0x400000 / 8388608 for 24 bits. The stereo row has a
    // silent right channel, so 0.5 also shows that the channels are not averaged, which would give
    // 0.25. Its 8 bytes are two frames of 4 bytes, hence 0.002 s.
    const WavCase cases[] = {
        {"16-bit mono", 1, 1, 16, {0x00, 0x40, 0x00, 0xC0}, 0.002f, 0.5f},
        {"8-bit mono", 1, 1, 8, {192, 64, 128}, 0.003f, 0.5f},
        {"16-bit stereo", 1, 2, 16, {0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00}, 0.002f, 0.5f},
        {"24-bit mono", 1, 1, 24, {0x00, 0x00, 0x40}, 0.001f, 0.5f},
        {"float mono", 3, 1, 32, {0x00, 0x00, 0x00, 0x3F}, 0.001f, 0.5f},  // 0.5f
    };
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.name);
        SoundClip clip;
        std::string error;
        ASSERT_TRUE(SoundClip::decodeWav(wav(c.format, c.channels, 1000, c.bits, c.data), clip, error)) << error;
        EXPECT_EQ(clip.channels, c.channels);
        EXPECT_NEAR(clip.length(), c.length, 1e-6f);
        EXPECT_NEAR(clip.sampleAt(0), c.firstSample, 0.01f);
    }
}

TEST(SoundClipTest, RefusesBrokenFilesWithAReason) {
    struct Bad {
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // The first 36 bytes are the 12-byte RIFF header and the 24-byte fmt chunk, so the cut falls
    // exactly where the data chunk would begin.
    std::vector<std::uint8_t> noData = wav(1, 1, 1000, 16, {});
    noData.resize(36);  // cut before the data chunk
    const Bad cases[] = {
        {{'R', 'I', 'F', 'F'}, "not a RIFF/WAVE file"},
        {wav(2, 1, 1000, 16, {0, 0}), "unsupported sample format"},  // ADPCM
        {wav(1, 6, 1000, 16, {0, 0}), "unsupported channel count 6"},
        {wav(1, 1, 10, 16, {0, 0}), "unsupported sample rate 10"},
        {noData, "no data chunk"},
    };
    for (const Bad& b : cases) {
        SoundClip clip;
        std::string error;
        EXPECT_FALSE(SoundClip::decodeWav(b.bytes, clip, error));
        EXPECT_NE(error.find(b.reason), std::string::npos) << error;
        // A refusal must leave no samples behind that a caller could go on to play.
        EXPECT_TRUE(clip.samples.empty());
    }
}

TEST(SoundClipTest, LoudnessFollowsTheSignal) {
    SoundClip c = tone(0.2f, 0.5f);
    // The clip is now 0.2 s of tone and 0.2 s of zeros, so the window at 0.05 s lies in the tone
    // and the one at 0.3 s in the silence.
    c.samples.resize(c.samples.size() * 2, 0);  // then as long again in silence
    EXPECT_NEAR(c.loudness(0.05f, 0.05f), 0.5f / std::sqrt(2.f), 0.01f);
    EXPECT_FLOAT_EQ(c.loudness(0.3f, 0.05f), 0.f);
    EXPECT_FLOAT_EQ(c.loudness(5.f, 0.05f), 0.f);  // past the end
    EXPECT_NEAR(c.peak(), 0.5f, 0.01f);
}

TEST_F(SoundFixture, BankLoadsFilesByNameAndReportsMissingOrBrokenOnes) {
    const std::string dir = ::testing::TempDir() + "/quellix-sounds";
    // Drops a file left by an earlier run, so the clip loaded below is the one this run writes.
    std::remove((dir + "/good.wav").c_str());
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
    {
        std::vector<std::uint8_t> data(2000, 0);  // 1000 frames of 16-bit silence
        const auto bytes = wav(1, 1, 2000, 16, data);
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the bank reads it.
        std::ofstream(dir + "/good.wav", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(dir + "/bad.wav") << "this is not audio";
    }
    SoundBank& bank = engine.sounds();
    bank.setDirectory(dir);
    const SoundClip* good = bank.clip("good");
    ASSERT_NE(good, nullptr);
    EXPECT_FLOAT_EQ(good->length(), 0.5f);
    EXPECT_EQ(bank.clip("good"), good);  // loaded once
    EXPECT_EQ(bank.clip("bad"), nullptr);
    EXPECT_TRUE(engine.log().contains("Sound clip \"bad\""));
    EXPECT_TRUE(engine.log().contains("not a RIFF/WAVE file"));
    EXPECT_EQ(bank.clip("absent"), nullptr);
    // The second request also gives null but adds no log line, so a sound asked for on every frame
    // does not flood the log.
    EXPECT_EQ(bank.clip("absent"), nullptr);
    EXPECT_EQ(engine.log().count("Missing sound clip \"absent\""), 1u);
    // A name that climbs out of the folder is turned down as a name, with a log line of its own.
    EXPECT_EQ(bank.clip("../etc/passwd"), nullptr);
    EXPECT_TRUE(engine.log().contains("is not a clip name"));
}

TEST_F(SoundFixture, PreloadReadsTheWantedClipsOfTheFolderAndItsSubfolders) {
    const std::string dir = ::testing::TempDir() + "/quellix-preload";
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/voice'").c_str()), 0);
    const auto bytes = wav(1, 1, 2000, 16, std::vector<std::uint8_t>(200, 0));
    for (const char* name : {"/hit.wav", "/music.wav", "/voice/line.wav"})
        std::ofstream(dir + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    SoundBank& bank = engine.sounds();
    bank.setDirectory(dir);
    // The filter is given clip names, not paths: relative to the folder and without the extension,
    // so "music" leaves out music.wav.
    bank.preload([](const std::string& name) { return name != "music"; });
    // Gone from the disk now: only what was preloaded can still be had.
    ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
    EXPECT_NE(bank.clip("hit"), nullptr);
    EXPECT_NE(bank.clip("voice/line"), nullptr);
    EXPECT_EQ(bank.clip("music"), nullptr);
    bank.preload([](const std::string&) { return true; });  // a folder that is gone
    EXPECT_TRUE(engine.log().contains("could not all be listed"));
}

TEST(CommittedSoundsTest, EveryGeneratedClipDecodesIsAudibleAndLoopsJoin) {
    Log log;
    SoundBank bank(log);
    int found = 0;
    // The iterator does not go into subfolders, so clips there are not checked by this loop.
    for (const auto& entry : std::filesystem::directory_iterator(bank.directory())) {
        if (entry.path().extension() != ".wav") continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        const SoundClip* c = bank.clip(name);
        ASSERT_NE(c, nullptr) << log.lines().back();
        EXPECT_GT(c->peak(), 0.3f);
        EXPECT_LT(c->length(), 10.f);
        ++found;
    }
    // Without this check an empty folder would pass, since the loop above would have nothing to
    // test.
    EXPECT_GT(found, 0) << "no sounds in " << bank.directory();
    // Loops must join without a click: the last sample leads smoothly into the first.
    for (const char* loop : {"rolling", "menu_music"}) {
        SCOPED_TRACE(loop);
        const SoundClip* c = bank.clip(loop);
        ASSERT_NE(c, nullptr);
        // Samples are fractions of full scale, so the jump at the seam may be at most 5 percent of
        // it.
        EXPECT_LT(std::fabs(c->sampleAt(c->frameCount() - 1) - c->sampleAt(0)), 0.05f);
    }
}

// --- play state without a device -----------------------------------------------------------

struct PlayCase {
    const char* name;
    bool loop;
    float pitch;
    int pauseAt, resumeAt;  // frames (-1: never)
    int lastPlayingFrame;   // isPlaying holds through this many frames, then turns false (-1: forever)
};

TEST_F(SoundFixture, PlayStateFollowsClipLengthPitchLoopAndPause) {
    const PlayCase cases[] = {
        {"plain", false, 1.f, -1, -1, 4},           // a 0.5 s clip, 0.1 s frames
        {"double pitch", false, 2.f, -1, -1, 2},    // ends in half the time
        {"looping", true, 1.f, -1, -1, -1},
        {"paused 3 frames", false, 1.f, 2, 5, 7},   // paused time does not count
    };
    // With 0.1 s frames the plain clip has played 0.4 s after frame 4 and ends in frame 5. At
    // double pitch it lasts 0.25 s, so frame 2 is the last one it survives. The paused one stops
    // at 0.2 s, skips frames 3 to 5 and has played 0.4 s after frame 7, which is the plain row's 4
    // plus 3.
    for (const PlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* src = obj->addComponent<AudioSource>("test/half", c.loop);
        src->pitch = c.pitch;
        src->play();
        EXPECT_TRUE(src->isPlaying());
        // The length is that of the clip itself, so the row with double pitch also expects 0.5.
        EXPECT_FLOAT_EQ(src->clipLength(), 0.5f);
        for (int f = 1; f <= 12; ++f) {
            frames(1);
            // Pausing comes after the frame has advanced, so frame pauseAt still counts as played,
            // and so does the first frame after resumeAt.
            if (f == c.pauseAt) src->pause();
            if (f == c.resumeAt) src->unPause();
            const bool paused = c.pauseAt >= 0 && f >= c.pauseAt && f < c.resumeAt;
            const bool expected = !paused && (c.lastPlayingFrame < 0 || f <= c.lastPlayingFrame);
            EXPECT_EQ(src->isPlaying(), expected) << "after frame " << f;
        }
        // Removes the source and gives the engine a frame to finish, so the next row does not
        // share the object with an old source.
        engine.destroy(src);
        frames(1);
    }
}

TEST_F(SoundFixture, PlayOnAwakeStopAndMissingClips) {
    auto* src = obj->addComponent<AudioSource>("test/half", false, true);
    EXPECT_TRUE(src->isPlaying());
    // No backend is attached here, so the loudness has to come from the clip's samples; a tone of
    // amplitude 0.8 has an RMS of about 0.57.
    EXPECT_GT(src->loudness(), 0.3f);
    src->stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->loudness(), 0.f);
    src->playClip("test/half");
    obj->setActive(false);  // a disabled source falls silent
    obj->setActive(true);
    EXPECT_TRUE(src->isPlaying());  // ... and plays again on enable, being play-on-awake
    src->playOnAwake = false;
    // The source is still playing the old clip at this point. Asking for a missing one must leave
    // it silent instead of letting the old sound run on.
    src->playClip("no/such/clip");
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(engine.log().contains("Missing sound clip \"no/such/clip\""));
}

// Effect sends on each voice of the current context; -1 without one.
int currentEffectSends() {
    ALCdevice* d = alcGetContextsDevice(alcGetCurrentContext());
    ALCint sends = -1;
    if (d) alcGetIntegerv(d, ALC_MAX_AUXILIARY_SENDS, 1, &sends);
    return sends;
}

TEST(OpenAlAudioTest, OpeningNeverFailsAndSaysSoWhenSilent) {
    Log log;
    OpenAlAudio audio(log);
    ASSERT_TRUE(audio.open());
    // A machine without a sound card gets the silent device and exactly one line about it.
    EXPECT_EQ(log.count("no sound device could be opened"), audio.silent() ? 1u : 0u);
    // The helper gives -1 when no context is current, so 0 shows both that open() made one current
    // and that its voices carry no effect sends.
    EXPECT_EQ(currentEffectSends(), 0);
    Engine engine;
    engine.setAudio(&audio);
    GameObject* o = engine.createObject("Speaker");
    engine.sounds().registerClip("test/short", tone(0.15f));
    auto* src = o->addComponent<AudioSource>("test/short");
    src->play();
    // Three frames make 0.3 s of engine time, past the end of the 0.15 s clip.
    for (int i = 0; i < 3; ++i) engine.runFrame(kDt);
    EXPECT_FALSE(src->isPlaying());
    engine.setAudio(nullptr);
}

TEST(OpenAlAudioTest, AnOutputDevicePlaysAndReleasesVoices) {
    // OpenAL Soft's output driver without a sound card stands in for speakers. The driver
    // is chosen when OpenAL first reads its settings, which ctest's one process per test
    // makes this test's own.
    const char* had = std::getenv("ALSOFT_DRIVERS");
    // Copied because the pointer from getenv may no longer hold the old value once setenv has
    // changed the variable.
    const std::string saved = had ? had : "";
    setenv("ALSOFT_DRIVERS", "null", 1);
    Log log;
    OpenAlAudio audio(log);
    const bool opened = audio.open();
    // The environment is put back before the ASSERT below, which would leave the test on failure
    // and skip the clean-up.
    if (had) setenv("ALSOFT_DRIVERS", saved.c_str(), 1);
    else unsetenv("ALSOFT_DRIVERS");
    ASSERT_TRUE(opened);
    if (audio.silent()) GTEST_SKIP() << "OpenAL had read its settings before this test chose its driver";
    EXPECT_EQ(log.count("no sound device"), 0u);
    EXPECT_EQ(currentEffectSends(), 0);

    Engine engine;
    engine.setAudio(&audio);
    engine.sounds().registerClip("test/short", tone(0.15f));
    engine.sounds().registerClip("test/long", tone(2.f));
    GameObject* o = engine.createObject("Speaker");
    auto* brief = o->addComponent<AudioSource>("test/short");
    auto* held = o->addComponent<AudioSource>("test/long");
    brief->play();
    held->play();
    engine.runFrame(kDt);
    // Both sounds have voices after a single frame. After three more, 0.4 s have passed, which
    // ends the 0.15 s clip but not the 2 s one.
    EXPECT_EQ(audio.activeVoices(), 2);
    for (int i = 0; i < 3; ++i) engine.runFrame(kDt);
    EXPECT_FALSE(brief->isPlaying());
    EXPECT_EQ(audio.activeVoices(), 1) << "the short sound's voice is given back, the long one plays on";
    held->stop();
    engine.runFrame(kDt);
    EXPECT_EQ(audio.activeVoices(), 0);
    engine.setAudio(nullptr);
}

// --- the OpenAL backend through its loopback device ------------------------------------------------------

struct LoopbackFixture : SoundFixture {
    // The base class is built first, so engine and its log already exist when this member is
    // initialised.
    OpenAlAudio audio{engine.log()};
    // Room for 4096 stereo frames with left and right interleaved, which is the amount levels()
    // renders on each call.
    std::vector<float> mix = std::vector<float>(2 * 4096);

    void SetUp() override {
        SoundFixture::SetUp();
        // Skipping in SetUp also keeps the test body from running, so the tests can rely on an
        // open device.
        if (!audio.openLoopback(22050)) GTEST_SKIP() << "this OpenAL has no loopback device";
        engine.setAudio(&audio);
        // The tests place sources relative to this camera, which is left at its initial position:
        // a source at x = 3 is on its right.
        GameObject* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        engine.sounds().registerClip("test/long", tone(2.f));
    }
    // audio belongs to this derived fixture and is destroyed before the engine in the base, so the
    // engine has to let go of it first.
    void TearDown() override { engine.setAudio(nullptr); }
    // RMS of the left and right channels over the next 4096 frames.
    std::pair<float, float> levels() {
        // The loopback device mixes when asked, not in real time, so each call yields the next
        // 4096 frames, about 0.19 s at 22050 Hz.
        audio.renderSamples(mix.data(), 4096);
        double l = 0, r = 0;
        for (std::size_t i = 0; i < 4096; ++i) {
            l += mix[2 * i] * mix[2 * i];
            r += mix[2 * i + 1] * mix[2 * i + 1];
        }
        return {static_cast<float>(std::sqrt(l / 4096)), static_cast<float>(std::sqrt(r / 4096))};
    }
};

TEST_F(LoopbackFixture, APlayedSoundIsHeardOnItsSideAndStopsWhenStopped) {
    obj->transform().setPosition(Vec3(3.f, 0.f, 0.5f));  // to the camera's right
    auto* src = obj->addComponent<AudioSource>("test/long");
    // Measured before play(), to show that a source which merely exists makes no sound.
    const auto silent = levels();
    EXPECT_LT(silent.first + silent.second, 1e-4f);
    src->play();
    frames(1);
    EXPECT_EQ(audio.activeVoices(), 1);
    EXPECT_EQ(currentEffectSends(), 0);
    const auto [left, right] = levels();
    EXPECT_GT(right, 0.02f);
    EXPECT_GT(right, left * 1.3f) << "a source on the right must be louder in the right ear";

    src->stop();
    // The stop reaches the backend in this frame, which is when the voice is given back.
    frames(1);
    EXPECT_EQ(audio.activeVoices(), 0);
    levels();  // the mixer's short fade-out
    const auto after = levels();
    EXPECT_LT(after.first + after.second, 1e-3f);
}

TEST_F(LoopbackFixture, VoicesEndWithTheirObjectsAndFlatSourcesAreCentred) {
    auto* src = obj->addComponent<AudioSource>("test/long");
    src->spatial = false;
    obj->transform().setPosition(Vec3(50.f, 0.f, 0.f));  // ignored: flat
    src->play();
    frames(1);
    const auto [left, right] = levels();
    EXPECT_GT(left, 0.02f);
    // At 50 units to the right a spatial source would differ between the ears; a flat one must
    // agree within 10 percent.
    EXPECT_NEAR(left, right, 0.1f * left);
    // Destroyed while still playing, without stop(), so the backend itself has to find that the
    // source is gone and free the voice.
    engine.destroy(obj);
    frames(2);  // removed at the end of the first, noticed by the backend in the second
    EXPECT_EQ(audio.activeVoices(), 0);
}

}  // namespace

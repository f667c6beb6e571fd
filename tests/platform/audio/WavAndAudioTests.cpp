// WAV files in and out (16-bit PCM, and IMA ADPCM in), and the engine's sound: clips from a folder, which
// back end hears what.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/TempFolder.h"
#include "platform/audio/Audio.h"
#include "platform/audio/WavFile.h"
#include "platform/runtime/Engine.h"

namespace {

namespace fs = std::filesystem;

// The stream buffer iterators take raw bytes, so whitespace isn't skipped, and binary mode keeps
// line ends untouched. A file that can't be opened gives an empty vector.
std::vector<uint8_t> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WavFile, WrittenSamplesReadBackClampedAndRounded) {
    testkit::TempFolder folder{"lassoland-audio"};
    fs::path path = folder.path / "sound.wav";
    rt::WavWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(path.string(), 48000, error)) << error;
    const float in[] = {0.0f, 0.5f, -0.5f, 1.5f, -2.0f};
    // The second Write must append to the first: two batches of five make the ten samples read
    // back, and i % 5 compares both batches with the same values.
    writer.Write(in);
    writer.Write(in);
    ASSERT_TRUE(writer.Close(error)) << error;

    rt::SoundClip clip;
    ASSERT_TRUE(rt::ReadWav(path.string(), clip, error)) << error;
    EXPECT_EQ(clip.sampleRate, 48000);
    ASSERT_EQ(clip.samples.size(), 10u);
    // The last two inputs lie outside -1 to 1 and come back at the ends of the 16-bit range
    // instead of wrapping round. The tolerance is one 16-bit step, so 0.5 may land on either
    // neighbouring integer.
    const float expected[] = {0.0f, 0.5f, -0.5f, 32767 / 32768.0f, -32767 / 32768.0f};
    for (size_t i = 0; i < 10; ++i)
        EXPECT_NEAR(clip.samples[i], expected[i % 5], 1.0f / 32768) << i;
}

TEST(WavFile, MalformedFilesAreRefusedWithWhatIsWrong) {
    testkit::TempFolder folder{"lassoland-audio"};
    fs::path path = folder.path / "sound.wav";
    {
        rt::WavWriter writer;
        std::string error;
        ASSERT_TRUE(writer.Open(path.string(), 48000, error));
        const float in[] = {0.1f, 0.2f};
        writer.Write(in);
        ASSERT_TRUE(writer.Close(error));
    }
    const std::vector<uint8_t> good = Bytes(path);
    // Overwrites bytes in a fresh copy of the good file, so the cases don't affect each other. The
    // patch must fit inside the file, since nothing here grows the copy.
    auto with = [&](size_t at, std::vector<uint8_t> patch) {
        std::vector<uint8_t> b = good;
        std::copy(patch.begin(), patch.end(), b.begin() + std::ptrdiff_t(at));
        return b;
    };
    // The patches hit the little-endian fields of the fmt chunk: format tag at 20, channel count
    // at 22, bits per sample at 34. Dropping two bytes removes one sample while the data chunk
    // still claims four bytes. The first 36 bytes are the 12-byte RIFF header and the 24-byte fmt
    // chunk, so that file stops just before its data chunk.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"empty", {}, "not a RIFF WAVE file"},
        {"truncated data", std::vector<uint8_t>(good.begin(), good.end() - 2), "runs past the end"},
        {"float samples", with(20, {3, 0}), "only PCM"},
        {"8-bit", with(34, {8, 0}), "only 16-bit"},
        {"six channels", with(22, {6, 0}), "only 16-bit mono or stereo"},
        {"no data", std::vector<uint8_t>(good.begin(), good.begin() + 36), "no data chunk"},
    };
    for (const Case& c : cases) {
        rt::SoundClip clip;
        std::string error;
        EXPECT_FALSE(rt::DecodeWav(c.bytes, clip, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

/// A mono IMA ADPCM file of 6-byte blocks around the given data chunk.
std::vector<uint8_t> AdpcmWav(std::vector<uint8_t> data, uint16_t channels = 1) {
    // WAV numbers are little-endian, so the low byte goes first whatever the host's byte order.
    auto u32 = [](uint32_t v) {
        return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    // The RIFF size stays zero, and the decoder has to accept that. The fmt chunk is 20 bytes
    // long: the usual 16, a two-byte extension size and the two-byte samples per block. Tag 0x11
    // is IMA ADPCM.
    std::vector<uint8_t> b = {'R',
                              'I',
                              'F',
                              'F',
                              0,
                              0,
                              0,
                              0,
                              'W',
                              'A',
                              'V',
                              'E',
                              'f',
                              'm',
                              't',
                              ' ',
                              20,
                              0,
                              0,
                              0,
                              0x11,
                              0,
                              uint8_t(channels),
                              0};
    for (auto part : {u32(24000), u32(12000)})
        b.insert(b.end(), part.begin(), part.end());
    // Block size 6, 4 bits per sample, 2 extension bytes, 5 samples per block: the four-byte block
    // header holds one sample and the remaining two bytes hold four nibbles.
    b.insert(b.end(), {6, 0, 4, 0, 2, 0, 5, 0, 'd', 'a', 't', 'a'});
    auto size = u32(uint32_t(data.size()));
    b.insert(b.end(), size.begin(), size.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST(WavFile, ImaAdpcmBlocksDecodeToTheStandardSteps) {
    // Block 1: first sample 0 at step index 0, then four nibbles 7 (the largest rise): 11, 41, 104, 240.
    // Block 2, cut short: first sample -100 at the last step index, then nibble 8 (a fall of step/8) and 0.
    const std::vector<uint8_t> data = {0, 0, 0, 0, 0x77, 0x77, 0x9c, 0xff, 88, 0, 0x08};
    rt::SoundClip clip;
    std::string error;
    ASSERT_TRUE(rt::DecodeWav(AdpcmWav(data), clip, error)) << error;
    EXPECT_EQ(clip.sampleRate, 24000);
    // A nibble of 7 adds step/8 + step + step/2 + step/4, each divided as integers, and raises the
    // step index by 8. Steps 7, 16, 34 and 73 therefore add 11, 30, 63 and 136. In block 2 the
    // nibble 8 subtracts 32767/8 = 4095 and lowers the index by one, so the final 0 adds 29794/8 =
    // 3724.
    const std::vector<int> expected = {0, 11, 41, 104, 240, -100, -100 - 4095, -100 - 4095 + 29794 / 8};
    ASSERT_EQ(clip.samples.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(clip.samples[i], float(expected[i]) / 32768.0f) << i;

    // Index 89 is one past the last valid one, 88. In the second case a whole six-byte block is
    // followed by two bytes, too few for a header, and the error gives the offset where that block
    // starts.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"step index out of range", AdpcmWav({0, 0, 89, 0, 0x77, 0x77}), "block at byte 0"},
        {"block shorter than its header", AdpcmWav({0, 0, 0, 0, 0x77, 0x77, 0, 0}), "block at byte 6"},
        {"stereo", AdpcmWav(data, 2), "only mono 4-bit IMA ADPCM"},
    };
    for (const Case& c : cases) {
        // clip and error are reused from the successful decode and from case to case, so each
        // refusal has to write its own message.
        EXPECT_FALSE(rt::DecodeWav(c.bytes, clip, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

TEST(Audio, ClipsComeFromAFolderAndADamagedOneIsAnErrorNamingIt) {
    testkit::TempFolder folder{"lassoland-audio"};
    fs::path dir = folder.path / "sounds";
    fs::create_directories(dir);
    rt::Engine engine(1);
    rt::Audio& audio = engine.Get<rt::Audio>();
    std::string error;
    // A missing folder counts as success, unlike a damaged file inside an existing one.
    EXPECT_TRUE(audio.LoadClips((dir / "missing").string(), error)) << "no folder: a silent game";
    {
        rt::WavWriter w;
        ASSERT_TRUE(w.Open((dir / "tick.wav").string(), 48000, error));
        const float s[] = {0.5f};
        w.Write(s);
        ASSERT_TRUE(w.Close(error));
    }
    ASSERT_TRUE(audio.LoadClips(dir.string(), error)) << error;
    EXPECT_TRUE(audio.HasClip("tick"));
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // LoadClips reads the folder.
    std::ofstream(dir / "snap.wav") << "not a sound";
    EXPECT_FALSE(audio.LoadClips(dir.string(), error));
    EXPECT_NE(error.find("snap.wav"), std::string::npos) << error;
}

TEST(Audio, OnlyAHeardBackEndStartsSoundsAndMuteStopsThem) {
    rt::Engine engine(1);
    rt::Audio& audio = engine.Get<rt::Audio>();
    // 4800 samples at 48000 Hz last 0.1 s, exactly the six frames of 1/60 s pumped before muting.
    audio.AddClip("beep", rt::SoundClip{std::vector<float>(4800, 0.5f), 48000});
    audio.Play("beep");
    EXPECT_EQ(audio.PlayCount(), 0) << "no back end: nothing is heard, nothing piles up";
    EXPECT_EQ(audio.mixer().ActiveVoices(), 0);

    testkit::TempFolder folder{"lassoland-audio"};
    fs::path path = folder.path / "sound.wav";
    std::string error;
    audio.SetBackend(rt::MakeWavAudioBackend(path.string(), error));
    audio.Play("beep");
    audio.Play("no such sound");
    // Only the beep played with a back end counts: neither the earlier call without one nor the
    // unknown name adds to it.
    EXPECT_EQ(audio.PlayCount(), 1);
    for (int f = 0; f < 6; ++f)
        audio.Pump(1.0 / 60.0);
    audio.SetMuted(true);
    // The first beep has run out by now, so any sound in the second half of the file would have to
    // come from this call.
    audio.Play("beep");
    for (int f = 0; f < 6; ++f)
        audio.Pump(1.0 / 60.0);
    // Finish has to come before the file is read back.
    ASSERT_TRUE(audio.Finish(error)) << error;

    rt::SoundClip out;
    ASSERT_TRUE(rt::ReadWav(path.string(), out, error)) << error;
    // Twelve pumped frames of 800 samples make 9600; the muted frames are written too, as zeros,
    // so the file keeps its timing.
    ASSERT_EQ(out.samples.size(), 9600u) << "800 samples a frame";
    EXPECT_NEAR(out.samples[0], 0.5f, 1e-3f) << "a sound started in a frame begins with that frame's samples";
    EXPECT_NEAR(out.samples[4799], 0.5f, 1e-3f);
    EXPECT_EQ(out.samples[4800], 0.0f);
    EXPECT_EQ(out.samples[9599], 0.0f) << "muted";

    // The parent folders don't exist, so the file can't be created; the result then tests false
    // and error says why.
    EXPECT_FALSE(rt::MakeWavAudioBackend((fs::temp_directory_path() / "no/such/dir/x.wav").string(), error));
    EXPECT_NE(error.find("cannot be written"), std::string::npos);
}

} // namespace

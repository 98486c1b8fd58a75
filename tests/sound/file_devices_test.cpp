/*
 * Plays short sounds through the devices that write to files and compares the results with
 * captured samples or with figures worked out by hand. Most tests go through the sound core, where
 * settings, stores and frames decide when a device opens, writes and closes. Two look a device up
 * by name and call it directly, to reach cases the core would hide. A file's last bytes may wait
 * for a flush or close, so the order of playing, closing and reading matters.
 */
#include "machine/maincpu.h"
#include "services/bytes.h"
#include "sound/device.h"
#include "sound/sid/registers.h"
#include "sound/sound.h"
#include "sound/sound_rig.h"
#include "support/scratch.h"
#include "support/test_window.h"

#include <gmock/gmock.h>

#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>

namespace {

using namespace std::string_literals;
using testing::ElementsAre;

const stores_t hiss = {{sid_freq_hi, 0x40},
                       {sid_sustain_release, 0xF0},
                       {sid_control, sid_noise | sid_gate},
                       {sid_mode_vol, 0x0F}};

class FileDevices : public sound_rig_t {
protected:
    // The default `yarlsnd.*` names are relative, so the directory has to change before a device
    // opens.
    FileDevices() { std::filesystem::current_path(scratch_dir()); }
};

TEST_F(FileDevices, RawAndWaveFilesHoldEverySample) {
    std::string data;
    for (const int16_t sample : play(hiss, 0.1))
        data += {static_cast<char>(lo(sample)), static_cast<char>(hi(sample))};
    // 0.1 s holds 5 whole frames, or 4399 samples, of which only full fragments of 1024 are
    // written: 4 * 1024 samples of 2 bytes.
    ASSERT_EQ(data.size(), 0x2000U);

    set("SoundDeviceName", "fs");
    play(hiss, 0.1);
    set("SoundDeviceName", "wav");
    EXPECT_EQ(read_text("yarlsnd.raw"), data);

    // Each opening starts the file anew.
    play(hiss, 0.3);
    // 12 fragments give way to 4 here; without truncation the longer tail would remain.
    play(hiss, 0.1);
    const std::string format =
        "WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xAC\0\0\x88\x58\x01\0\x02\0\x10\0"s;
    // Both sizes stay placeholders until the close patches them: 0x2000 bytes of data, and 36 more
    // for the header after the first size.
    EXPECT_THAT(read_text("yarlsnd.wav"), testing::StartsWith("RIFFxxxx" + format + "dataxxxx"));
    sound_close();
    EXPECT_EQ(read_text("yarlsnd.wav"), "RIFF\x24\x20\0\0"s + format + "data\0\x20\0\0"s + data);
}

TEST_F(FileDevices, WaveRefusesTheSampleThatItsSizesCannotCount) {
    const sound_device_t& wav = *sound_find_device("wav");
    sound_format_t format{.rate = rate};
    ASSERT_TRUE(wav.init("/dev/null", format));
    ASSERT_TRUE(wav.write(samples_t(10)));

    // 36 + 2 * (10 + count) is 2^32. The memory is never touched.
    constexpr size_t count = 0x80000000 - 18 - 10;
    void* memory = mmap(nullptr, 2 * count, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    // One sample fewer would bring the size to 2^32 - 2, which still fits in 32 bits.
    EXPECT_FALSE(wav.write({static_cast<const int16_t*>(memory), count}));
    wav.close();
}

TEST_F(FileDevices, DumpListsEachStoreWithItsDistanceAndEachFramesState) {
    set("SoundDeviceName", "dump");
    maincpu_clk = 3'000'000'000;
    store({{sid_mode_vol, 0x8A}});
    maincpu_clk += 7;
    store({{sid_freq_hi, 0x10}, {sid_pw_hi, 0x08}, {sid_pw_hi, 0x08}});
    maincpu_clk += 5;
    store({{sid_control, sid_pulse | sid_sawtooth | sid_gate}});
    maincpu_clk += 440;
    sound_flush(100);

    // 20 samples have passed, of 94 to the attack and of 183 to a period.
    EXPECT_EQ(read_text("yarlsnd.sid"), "0 24 138\n7 1 16\n0 3 8\n0 3 8\n5 4 97\n"
                                        "#SID: clk=3000000452 v=10 s3=0\n"
                                        "#SID: V0: e= 21.3%(A) w= 256.0Hz(6) f= 10.9% p= 50.0%\n"
                                        "#SID: V1: e=  0.0%(I) w=   0.0Hz(0) f=  0.0% p=  0.0%\n"
                                        "#SID: V2: e=  0.0%(I) w=   0.0Hz(0) f=  0.0% p=  0.0%\n");

    // Nor does a pause of 50 minutes turn negative.
    ASSERT_TRUE(sound_find_device("dump")->dump(sid_mode_vol, 0, 3'000'000'000));
    sound_close();
    EXPECT_THAT(read_text("yarlsnd.sid"), testing::EndsWith("\n3000000000 24 0\n"));
}

TEST_F(FileDevices, FilesThatCannotBeWrittenAreReported) {
    // /dev/full opens but refuses data, so the stage that first forces bytes out decides the
    // message: the header for `wav`, samples for `fs`, the frame's flush for `dump`.
    const struct {
        std::string device;
        std::string file;
        std::string message;
    } cases[] = {
        {"fs", "no/such/folder", "Audio: initialization failed for device `fs'."},
        {"wav", "/dev/full", "Audio: initialization failed for device `wav'."},
        {"fs", "/dev/full", "Audio: write to sounddevice failed."},
        {"dump", "/dev/full", "Audio: cannot flush."},
    };
    for (const auto& c : cases) {
        // Boxes pile up and a failure switches sound off, so both are restored for each case.
        test_window.boxes.clear();
        set("Sound", 1);
        set("SoundDeviceName", c.device);
        set("SoundDeviceArg", c.file);
        play(hiss);
        EXPECT_THAT(test_window.messages(), ElementsAre(c.message));
    }
}

TEST_F(FileDevices, FailureThatShowsOnlyAtCloseIsLogged) {
    // A few samples stay in the stream's buffer, and a pipe cannot have its sizes patched.
    std::array<int, 2> pipe_ends{};
    ASSERT_EQ(pipe(pipe_ends.data()), 0);
    const std::string pipe_name = "/dev/fd/" + std::to_string(pipe_ends[1]);

    std::string expected;
    for (const auto& [name, file] : {std::pair{"fs", "/dev/full"s}, {"wav", pipe_name}}) {
        const sound_device_t& device = *sound_find_device(name);
        sound_format_t format{.rate = rate};
        ASSERT_TRUE(device.init(file, format));
        // 20 bytes fit in the buffer, so this succeeds and leaves the error to close().
        ASSERT_TRUE(device.write(samples_t(10)));
        device.close();
        expected += "Error: Audio: write to sounddevice failed.\n";
        EXPECT_EQ(log_text(), expected);
    }
}

} // namespace

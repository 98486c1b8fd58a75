/*
 * Checks that choices in the settings dialogs reach the machine's resources, and at the right
 * moment. A test boots the machine, presets resources and queues with in_dialog and pick_file what
 * to do in the dialogs to come. Only then does it choose the menu item, which opens the dialog and
 * lets the queued action run. Some dialogs write on OK, so Cancel must change nothing; the drive
 * and device dialogs act while still open, so Cancel must undo nothing.
 */
#include "frontend/qt/user.h"
#include "media/attach.h"
#include "services/resources.h"
#include "support/disk_images.h"
#include "support/scratch.h"
#include "support/tape_images.h"
#include "support/test_machine.h"

#include <QLabel>

#include <linux/input-event-codes.h>

namespace {

using SettingsDialogs = User;
using testing::ElementsAre;

std::vector<int> values(std::initializer_list<const char*> settings) {
    std::vector<int> result;
    for (const char* setting : settings)
        result.push_back(resources_get_int(setting));
    return result;
}

TEST_F(SettingsDialogs, SoundIsWrittenOnOkWithFallbacksForUnlistedValues) {
    start({"+sound"});
    const auto settings = {"SoundSampleRate", "SoundBufferSize", "SoundOversample",
                           "SoundSpeedAdjustment"};
    resources_set_value("SoundSampleRate", 48000);
    resources_set_value("SoundBufferSize", 150);
    resources_set_value("SoundOversample", 1);
    resources_set_value("SoundSpeedAdjustment", 2);
    for (const char* ending : {"Cancel", "OK"}) {
        // The first pass checks the preset values, the second that Cancel left them alone.
        EXPECT_THAT(values(settings), ElementsAre(48000, 150, 1, 2));
        in_dialog("Configure Sound Device Settings", [=](QDialog& dialog) {
            // 48000 is not on offer, so the box shows 44100 Hz. Nothing below touches that box,
            // yet OK writes what it shows.
            EXPECT_EQ(combo_texts(dialog), "44100 Hz|150 msec|2x|Exact");
            combo_boxes(dialog)[1]->setCurrentText("300 msec");
            combo_boxes(dialog)[2]->setCurrentText("8x");
            combo_boxes(dialog)[3]->setCurrentText("Adjusting");
            click(dialog, ending);
        });
        choose("Settings>Sound settings...");
    }
    // Oversampling is stored as a power of two: 2x was 1, and 8x is 3.
    EXPECT_THAT(values(settings), ElementsAre(44100, 300, 3, 1));
}

TEST_F(SettingsDialogs, DriveChoicesActAtOnceAndFollowTheType) {
    // Two drive types get a ROM file, so the dialog must disable the buttons of the others, listed
    // in without_rom.
    const bytes_t idle_rom(0x4000, 0xea);
    write_file("DRIVES/dos1541", idle_rom);
    write_file("DRIVES/d1541II", idle_rom);
    start({"+truedrive", "-drive8type", "1541", "-drive9type", "0"});
    resources_set_value("Drive8ExtendImagePolicy", 1);
    resources_set_value("Drive8IdleMethod", 1);

    in_dialog("Drive Settings", [](QDialog& dialog) {
        const std::string without_rom = "1571|1581|2031|1001|8050|8250";
        const std::string idle_and_cable = "None|Trap idle|Skip cycles|Enable parallel cable";
        EXPECT_EQ(checked_buttons(dialog), "1541|Ask on extend|Skip cycles");
        EXPECT_EQ(disabled_buttons(dialog), without_rom);
        for (const char* text : {"Extend on access", "Trap idle", "Enable parallel cable"})
            click(dialog, text);

        turn_to_page(dialog, 1);
        // Drive 9 has type 0, so nothing that depends on a type can be chosen. Picking 1541-II
        // frees the extend policies at once, while the idle methods and the cable stay disabled.
        EXPECT_EQ(disabled_buttons(dialog),
                  without_rom + "|Never extend|Ask on extend|Extend on access|" + idle_and_cable);
        click(dialog, "1541-II");
        EXPECT_EQ(disabled_buttons(dialog), without_rom + '|' + idle_and_cable);
        click(dialog, "Cancel");
    });
    choose("Settings>Drive settings...");
    // Cancel has undone nothing. Extend on access and Trap idle are both stored as 2, and 1541-II
    // as 1542.
    EXPECT_THAT(values({"Drive8Type", "Drive8ExtendImagePolicy", "Drive8IdleMethod",
                        "Drive8ParallelCable", "Drive9Type", "Drive9ParallelCable"}),
                ElementsAre(1541, 2, 2, 1, 1542, 0));
}

TEST_F(SettingsDialogs, TheDeviceManagerActsAtOnceAndItsRadioButtonsOnlyEnable) {
    const std::string first = make_disk("first.d64");
    const std::string second = make_disk("second.d64");
    // Lies in the folder that is picked below as a directory, and fails to attach because it is no
    // disk image.
    const std::string junk = write_text("folder/junk.d64", "junk");
    start({"-8", first});
    resources_set_value("FSDevice8Dir", "/eight");
    resources_set_value("FSDevice11Dir", "/eleven");
    resources_set_value("FSDevice11ConvertP00", 1);
    resources_set_value("FSDevice11SaveP00", 0);

    in_dialog("Device manager", [&](QDialog& dialog) {
        const std::string folder_controls =
            "Browse...|Read P00 files|Write P00 files|Hide non-P00 files";
        EXPECT_EQ(combo_texts(dialog), first + "|/eight");
        EXPECT_EQ(disabled_buttons(dialog), folder_controls);
        // Changes which controls are enabled but detaches nothing: after the dialog, unit 8 still
        // holds the first disk.
        click(dialog, "None");
        EXPECT_EQ(disabled_buttons(dialog), "Browse...|Autostart|" + folder_controls);

        // Page 0 is unit 8, so page 3 is unit 11.
        turn_to_page(dialog, 3);
        EXPECT_EQ(checked_buttons(dialog), "Directory|Read P00 files");
        click(dialog, "Write P00 files");
        click(dialog, "Hide non-P00 files");
        // The answer must be queued before the click that opens the file dialog. The 1 in that
        // click picks the second Browse button, the one for the directory.
        pick_file("Select file system directory", scratch_path("folder"));
        click(dialog, "Browse...", 1);

        click(dialog, "Disk image");
        pick_file("Attach disk image", second);
        click(dialog, "Browse...");
        // The failed attachment leaves its name in the box, but unit 11 keeps the second disk.
        pick_file("Attach disk image", junk);
        click(dialog, "Browse...");
        EXPECT_EQ(combo_texts(dialog), junk + '|' + scratch_path("folder"));
        click(dialog, "Cancel");
    });
    choose("Settings>Device settings...");

    EXPECT_THAT(take_messages(), ElementsAre("Cannot attach specified file"));
    EXPECT_EQ(file_system_get_disk_name(8), first);
    EXPECT_EQ(file_system_get_disk_name(11), second);
    EXPECT_EQ(resources_get_string("FSDevice11Dir"), scratch_path("folder"));
    EXPECT_THAT(values({"FSDevice11ConvertP00", "FSDevice11SaveP00", "FSDevice11HideCBMFiles"}),
                ElementsAre(1, 1, 1));
}

TEST_F(SettingsDialogs, TheDeviceManagerAutostartsADisk) {
    start();
    in_dialog("Device manager", [&](QDialog& dialog) {
        click(dialog, "Disk image");
        // An empty file cannot be started. The dialog must stay open after that and take a second
        // try.
        pick_file("Autostart disk image", write_text("junk.d64", ""));
        click(dialog, "Autostart");
        pick_file("Autostart disk image", make_disk("game.d64", {{"GAME", marking_program(42)}}));
        click(dialog, "Autostart");
        click(dialog, "OK");
    });
    choose("Settings>Device settings...");
    EXPECT_THAT(take_messages(), ElementsAre("Cannot autostart specified file."));
    // The program on game.d64 leaves 42 at this address, so the wait ends once the disk was really
    // loaded and run.
    test_machine_run_until([] { return mem_ram[program_mark_address] == 42; });
}

TEST_F(SettingsDialogs, PaletteAndCollisionsAreWrittenOnlyByASuccessfulOk) {
    start();
    // A path of more than 300 characters, 200 for the folder and 104 for the file name, checks
    // that a long one is kept whole.
    const std::string custom = write_file(
        std::string(200, 'd') + "/" + std::string(100, 'p') + ".ypl", read_file("C64/mono.ypl"));
    const auto collisions = {"CheckSsColl", "CheckSbColl"};

    in_dialog("VIC-II settings", [](QDialog& dialog) {
        EXPECT_EQ(checked_buttons(dialog), "Default");
        EXPECT_EQ(disabled_buttons(dialog), "Browse...");
        click(dialog, "Custom");
        QTest::keyClicks(combo_boxes(dialog)[0], "missing");
        turn_to_page(dialog, 1);
        click(dialog, "Sprite-sprite collisions");
        click(dialog, "OK");
        // OK failed on the palette, so the dialog is still open. As hidden boxes are not listed,
        // the palette's box must be in view again although page 1 was in front.
        EXPECT_EQ(combo_texts(dialog), "missing");
        click(dialog, "Cancel");
    });
    choose("Settings>VIC-II settings...");
    EXPECT_THAT(take_messages(), ElementsAre("Could not load palette file."));
    EXPECT_EQ(resources_get_string("PaletteFile"), "default");
    // The cleared collision box was not written either: a palette that fails to load holds back
    // the whole dialog.
    EXPECT_THAT(values(collisions), ElementsAre(1, 1));

    in_dialog("VIC-II settings", [&](QDialog& dialog) {
        click(dialog, "Custom");
        pick_file("Load YARL palette file", custom);
        click(dialog, "Browse...");
        turn_to_page(dialog, 1);
        click(dialog, "Sprite-background collisions");
        click(dialog, "OK");
    });
    choose("Settings>VIC-II settings...");
    EXPECT_EQ(resources_get_string("PaletteFile"), custom);
    EXPECT_THAT(values(collisions), ElementsAre(1, 0));

    std::string shown = "Custom";
    for (const QString name : {"Bright", "Soft", "Vivid", "Green", "Mono", "Default"}) {
        in_dialog("VIC-II settings", [&](QDialog& dialog) {
            // The exchange returns the name chosen in the pass before and stores the new one: the
            // first pass expects Custom, the second Bright.
            EXPECT_EQ(checked_buttons(dialog), std::exchange(shown, name.toStdString()));
            click(dialog, name);
            click(dialog, "OK");
        });
        choose("Settings>VIC-II settings...");
        EXPECT_EQ(resources_get_string("PaletteFile"), name.toLower().toStdString());
    }
}

TEST_F(SettingsDialogs, JoystickDevicesAndKeySetsAreWrittenByTheirOwnOk) {
    start({"-joydev2", "1"});
    resources_set_value("KeySet2South", 31);
    resources_set_value("KeySet2West", 30);
    // Clicks a button of the key set dialog and answers the capture dialog that it opens. The
    // repeated space must be ignored, or Space would be bound instead of the key. A key of 0
    // closes the dialog without a choice, which keeps the old binding.
    const auto bind = [this](QDialog& keyset, const char* text, const char* caption, int key) {
        in_dialog(caption, [key](QDialog& capture) {
            send_key(capture, QEvent::KeyPress, KEY_SPACE, {}, true);
            key ? send_key(capture, QEvent::KeyPress, key) : void(capture.close());
        });
        click(keyset, text);
    };

    in_dialog("Joystick settings", [&](QDialog& dialog) {
        EXPECT_EQ(combo_texts(dialog), "None|Numpad + RCtrl");
        EXPECT_EQ(disabled_buttons(dialog), "Calibrate");
        in_dialog("Configure Keyset A", [&](QDialog& keyset) {
            bind(keyset, "North", "Press key for North", KEY_W);
            click(keyset, "Cancel");
        });
        click(dialog, "Config Keyset A");
        in_dialog("Configure Keyset B", [&](QDialog& keyset) {
            bind(keyset, "North East", "Press key for NorthEast", KEY_TAB);
            bind(keyset, "South", "Press key for South", KEY_ESC);
            bind(keyset, "West", "Press key for West", 0);
            bind(keyset, "Fire button", "Press key for Fire", KEY_RIGHTCTRL);
            QStringList names;
            for (const QLabel* label : keyset.findChildren<QLabel*>())
                names << label->text();
            // Esc has cleared South, once 31, and West has kept 30, the A key.
            EXPECT_EQ(names.join('|'), "None|None|Tab|None|None|None|None|A|Right Ctrl");
            click(keyset, "OK");
        });
        click(dialog, "Config Keyset B");
        combo_boxes(dialog)[0]->setCurrentText("Keyset A");
        click(dialog, "Cancel");
    });
    choose("Settings>Joystick settings...");
    // Keyset B was written by its own OK, although the joystick dialog was then cancelled; Keyset
    // A and the device were not. The numbers can differ from the kernel's: Right Ctrl is 97 there
    // but 100 here.
    EXPECT_THAT(values({"JoyDevice1", "KeySet1North", "KeySet2NorthEast", "KeySet2South",
                        "KeySet2West", "KeySet2Fire"}),
                ElementsAre(0, 0, 15, 0, 30, 100));

    in_dialog("Joystick settings", [](QDialog& dialog) {
        combo_boxes(dialog)[0]->setCurrentText("Keyset B");
        combo_boxes(dialog)[1]->setCurrentText("PC joystick #2");
        click(dialog, "OK");
    });
    choose("Settings>Joystick settings...");
    EXPECT_THAT(values({"JoyDevice1", "JoyDevice2"}), ElementsAre(3, 5));
    shortcut('J');
    EXPECT_THAT(values({"JoyDevice1", "JoyDevice2"}), ElementsAre(5, 3));
}

} // namespace

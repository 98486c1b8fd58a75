/*
 * Chooses menu items and shortcuts in the main window and checks what they do to the settings,
 * drives, tape, cartridge and memory. Where an item asks for a file or a yes, pick_file or
 * answer_yes has to supply the answer before choose or shortcut opens the box. Messages are
 * collected in the order in which they appear, so one list at the end of a test covers several
 * actions.
 */
#include "frontend/qt/user.h"
#include "machine/cartridge/cartridge.h"
#include "media/attach.h"
#include "media/autostart.h"
#include "media/fliplist.h"
#include "media/tape/tape.h"
#include "services/resources.h"
#include "support/disk_images.h"
#include "support/tape_images.h"
#include "support/test_console.h"
#include "support/test_machine.h"

#include <QDesktopServices>
#include <QTextBrowser>

namespace {

using Menu = User;
using testing::ElementsAre;
using testing::IsEmpty;

// Tells apart shortcuts on the same letter: R alone is a soft reset, and with Ctrl a hard one.
constexpr Qt::KeyboardModifier ctrl = Qt::ControlModifier;

TEST_F(Menu, TogglesFlipTheirSettingAndTheirCheckMarksFollowIt) {
    write_file("DRIVES/dos1541", bytes_t(0x4000, 0xea));
    start();
    const std::pair<QString, const char*> toggles[] = {
        {"Warp mode", "WarpMode"},
        {"Video cache", "VideoCache"},
        {"Double size", "DoubleSize"},
        {"Double scan", "DoubleScan"},
        {"Sound playback", "Sound"},
        {"Enable tamsu", "SidUseTamsu"},
        {"SID filters", "SidFilters"},
        {"True drive emulation", "DriveTrueEmulation"},
        {"Emulator Identification", "EmuID"},
        {"REU emulation", "REU"},
    };
    for (const auto& [text, setting] : toggles) {
        // The setting is changed behind the menu's back, so the check mark has to come from the
        // setting and not from a state that the menu keeps.
        resources_set_value(setting, 1);
        EXPECT_TRUE(is_checked("Options>" + text)) << setting;
        // A toggle stands alone and must not look like one item of a radio group.
        EXPECT_FALSE(is_choice_of_one("Options>" + text)) << setting;
        choose("Options>" + text);
        EXPECT_EQ(resources_get_int(setting), 0) << setting;
        EXPECT_FALSE(is_checked("Options>" + text)) << setting;
    }
    // The loop left warp mode off, so this turns it on. With Ctrl the same letter must not turn it
    // off again.
    shortcut('W');
    EXPECT_TRUE(is_checked("Options>Warp mode"));
    shortcut('W', ctrl);
    EXPECT_TRUE(is_checked("Options>Warp mode"));
}

TEST_F(Menu, ARadioGroupMarksTheSettingsValueAlone) {
    // The value 11 is valid but has no item, so at first nothing in the refresh group may be
    // marked.
    start({"-refresh", "11"});
    // Texts and values run in parallel: the third speed, "50%", stands for 50, and the last, "No
    // limit", for 0.
    const struct {
        QString menu;
        const char* setting;
        QStringList texts;
        std::vector<int> values;
    } groups[] = {
        {"Refresh rate",
         "RefreshRate",
         {"Auto", "1/1", "1/2", "1/3", "1/4", "1/5", "1/6", "1/7", "1/8", "1/9", "1/10"},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"Maximum Speed",
         "Speed",
         {"200%", "100%", "50%", "20%", "10%", "No limit"},
         {200, 100, 50, 20, 10, 0}},
        {"SID Model", "SidModel", {"8580 (New)", "6581 (Old)"}, {1, 0}},
        {"Drive sync factor", "DriveSyncFactor", {"NTSC", "PAL"}, {-2, -1}},
    };
    for (const QString& text : groups[0].texts)
        EXPECT_FALSE(is_checked("Options>Refresh rate>" + text));

    for (const auto& group : groups) {
        const QString menu = "Options>" + group.menu + '>';
        for (int chosen = 0; chosen < group.texts.size(); ++chosen) {
            EXPECT_TRUE(is_choice_of_one(menu + group.texts[chosen]));
            choose(menu + group.texts[chosen]);
            EXPECT_EQ(resources_get_int(group.setting), group.values[chosen]);
            // Looks at the whole group after each choice, so a mark left on the previous item is
            // noticed.
            for (const QString& text : group.texts)
                EXPECT_EQ(is_checked(menu + text), text == group.texts[chosen]);
        }
    }
}

TEST_F(Menu, DisksAreAttachedToAndDetachedFromTheirUnits) {
    start();
    const std::string disk = make_disk("disk.d64");
    // Starts from all four units and drops those that have no disk name, so one comparison also
    // shows that no other unit was touched.
    const auto units_with_disks = [] {
        std::vector<int> units{8, 9, 10, 11};
        std::erase_if(units, [](int unit) { return !file_system_get_disk_name(unit); });
        return units;
    };
    // The key is the last digit of the unit, so 10 goes by 0 and 11 by 1.
    for (const auto& [unit, key] : {std::pair(8, '8'), {9, '9'}, {10, '0'}, {11, '1'}}) {
        pick_file("Attach disk image", disk);
        shortcut(key);
        EXPECT_THAT(units_with_disks(), ElementsAre(unit));
        choose(QString("File>Detach disk image>Drive %1").arg(unit));
        EXPECT_THAT(units_with_disks(), IsEmpty());
    }
    for (const int unit : {8, 9, 10, 11}) {
        // Every unit gets an image of its own, because all four are attached at the same time
        // here.
        pick_file("Attach disk image", make_disk(std::to_string(unit) + ".d64"));
        choose(QString("File>Attach disk image>Drive %1").arg(unit));
    }
    EXPECT_THAT(units_with_disks(), ElementsAre(8, 9, 10, 11));
    choose("File>Detach disk image>All");
    EXPECT_THAT(units_with_disks(), IsEmpty());
}

TEST_F(Menu, TheFlipListTurnsBothWays) {
    start();
    const std::string disks[] = {make_disk("0.d64"), make_disk("1.d64"), make_disk("2.d64")};
    // Each disk is added to the list while it is attached, which leaves disks[2] as the current
    // one.
    for (const std::string& disk : disks) {
        file_system_attach_disk(8, disk);
        shortcut('I');
    }
    const std::optional<std::string> next = fliplist_get_next(8);
    // With equal neighbours the test could not tell one direction from the other; three disks keep
    // them apart.
    ASSERT_NE(next, fliplist_get_prev(8));
    shortcut('N');
    EXPECT_EQ(file_system_get_disk_name(8), next);
    // Ctrl+N goes back the way N came, to the disk that was attached last.
    shortcut('N', ctrl);
    EXPECT_EQ(file_system_get_disk_name(8), disks[2]);
    // K takes the attached disk off the list, so the one after it becomes the head.
    shortcut('K');
    EXPECT_EQ(fliplist_get_head(8), next);
}

TEST_F(Menu, ATapeIsAttachedAndItsDeckWorked) {
    start();
    const std::string tape = write_file("tape.tap", tap_image(1, bytes_t(5000, 0x30)));
    pick_file("Attach tape image", tape);
    shortcut('T');
    EXPECT_EQ(tape_get_file_name(), tape);

    // The flag says whether the C64 senses a key held down on the deck. The expected answers
    // alternate, so a key that does nothing would leave the previous answer and fail.
    const std::pair<QString, bool> keys[] = {{"Start", true},  {"Forward", false},
                                             {"Record", true}, {"Rewind", false},
                                             {"Start", true},  {"Stop", false}};
    for (const auto& [key, is_sensed] : keys) {
        choose("File>Datassette control>" + key);
        // Bit 4 of $01 is the cassette sense line, which is low while a key is down, so A ends up
        // 0 in that case.
        test_machine_call("lda $01\n and #$10\n rts");
        EXPECT_EQ(maincpu_regs.a == 0, is_sensed) << key.toStdString();
    }
    choose("File>Detach tape image");
    EXPECT_EQ(tape_get_file_name(), std::nullopt);
}

TEST_F(Menu, AutostartRunsAFileAndJunkIsReported) {
    start();
    pick_file("Autostart disk/tape image", write_file("game.prg", marking_program(42)));
    choose("File>Autostart disk/tape image...");
    // The program writes its number to a fixed address when it runs, which proves that it was
    // started and not merely loaded.
    test_machine_run_until([] { return mem_ram[program_mark_address] == 42; });

    // Any file passes for a program, so autostart fails only where it is not available.
    autostart_init(0);
    const std::string junk = write_text("junk", "");
    pick_file("Attach disk image", junk);
    shortcut('8');
    pick_file("Attach tape image", junk);
    shortcut('T');
    pick_file("Autostart disk/tape image", junk);
    choose("File>Autostart disk/tape image...");
    pick_file("Attach CRT cartridge image", junk);
    choose("File>Attach cartridge image...>CRT image...");
    // The order ties each text to its action: disk, tape, autostart, cartridge.
    EXPECT_THAT(take_messages(),
                ElementsAre("Cannot attach specified file", "Cannot attach specified file.",
                            "Cannot autostart specified file.", "Invalid cartridge image"));
}

TEST_F(Menu, EachCartridgeItemAttachesItsOwnType) {
    start();
    // One image of 32768 bytes serves all the types, so the type that results depends on the item
    // alone.
    const std::string image = write_file("image.bin", bytes_t(0x8000, 0xea));
    const struct {
        QString item;
        const char* title;
        cartridge_type_t type;
    } cases[] = {
        {"Generic 8KB", "Attach raw 8KB cartridge image", CARTRIDGE_GENERIC_8KB},
        {"Generic 16KB", "Attach raw 16KB cartridge image", CARTRIDGE_GENERIC_16KB},
        {"Atomic Power", "Attach Atomic Power cartridge image", CARTRIDGE_ATOMIC_POWER},
        {"IEEE488 interface", "Attach IEEE interface cartridge image", CARTRIDGE_IEEE488},
        {"Super Snapshot 4", "Attach Super Snapshot 4 cartridge image", CARTRIDGE_SUPER_SNAPSHOT},
        {"Action Replay", "Attach Action Replay cartridge image", CARTRIDGE_ACTION_REPLAY},
    };
    for (const auto& c : cases) {
        // The previous cartridge is not detached first; each attach has to replace it.
        pick_file(c.title, image);
        choose("File>Attach cartridge image...>" + c.item + " image...");
        EXPECT_EQ(cartridge_get_type(), c.type);
    }
    choose("File>Attach cartridge image...>Set cartridge as default");
    EXPECT_EQ(resources_get_string("CartridgeFile"), image);

    // Frozen, the machine takes its NMI vector from the cartridge: NOPs from $EAEA on.
    test_machine_load("sei\n loop: jmp loop");
    QTest::keyClick(main_window().centralWidget(), Qt::Key_F, Qt::AltModifier);
    // Reaching $EAEB means that the first NOP at the vector's target has been executed.
    test_machine_run_until([] { return maincpu_regs.pc == 0xeaeb; }, 1000);

    choose("File>Detach cartridge image");
    EXPECT_EQ(cartridge_get_type(), CARTRIDGE_NONE);
}

TEST_F(Menu, AResetNeedsAYesAndOnlyTheHardOneLosesTheRam) {
    start();
    // A reset starts the clock again from a low value. Five frames are run first, so that a
    // smaller reading afterwards can only come from a reset.
    const auto was_reset_by = [](Qt::KeyboardModifiers modifiers) {
        test_machine_run_frames(5);
        const clk_t before = maincpu_clk;
        shortcut('R', modifiers);
        return maincpu_clk < before;
    };
    mem_ram[0xc000] = 42;
    // Until answer_yes is set, the question is declined and the machine runs on.
    EXPECT_FALSE(was_reset_by(ctrl));
    answer_yes = true;
    EXPECT_TRUE(was_reset_by({}));
    // The soft reset keeps the RAM, while the hard one below clears the same byte.
    EXPECT_EQ(mem_ram[0xc000], 42);
    EXPECT_TRUE(was_reset_by(ctrl));
    EXPECT_EQ(mem_ram[0xc000], 0);

    const std::string question = "Do you really want to reset the emulated machine?";
    // The declined question is in the list too, so there are three boxes for two resets.
    EXPECT_THAT(std::exchange(boxes, {}),
                ElementsAre(test_box_t{"Hard reset", question}, test_box_t{"Soft reset", question},
                            test_box_t{"Hard reset", question}));
}

TEST_F(Menu, TheMonitorIsEnteredAndHelpIsHandedToTheDesktop) {
    start();
    // The commands have to be queued before the monitor opens. The first writes $2A to $C000 and
    // "x" leaves the monitor, which lets the shortcut return.
    test_console.input = {"> c000 2a", "x"};
    shortcut('M');
    EXPECT_EQ(mem_ram[0xc000], 0x2a);

    QTextBrowser browser;
    // Sends file URLs to the browser's setSource slot, so the page is read here and no desktop
    // program is started.
    QDesktopServices::setUrlHandler("file", &browser, "setSource");
    write_text("DOC/yarl_toc.html", "Help");
    choose("Help>Help");
    // The browser is local to this test, so later URLs must not be sent to it.
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_EQ(browser.toPlainText(), "Help");
}

TEST_F(Menu, TheNewestQuickSnapshotIsLoadedAndFailuresAreReported) {
    start();
    // With no quick snapshot saved yet, loading does nothing and stays silent, as the empty
    // message list below confirms.
    shortcut('L', ctrl);
    for (const uint8_t value : bytes_t{1, 2}) {
        mem_ram[0xc000] = value;
        shortcut('S', ctrl);
    }
    mem_ram[0xc000] = 3;
    shortcut('L', ctrl);
    // Both saves are kept and the later one is loaded: 2, neither 1 nor the 3 now in memory.
    EXPECT_EQ(mem_ram[0xc000], 2);
    EXPECT_THAT(take_messages(), IsEmpty());

    // This file now counts as the newest, so the load fails on it and does not fall back on an
    // older one.
    write_text("C64/quicksnap7.ysf", "junk");
    shortcut('L', ctrl);
    // Stays in force to the end of the test and makes the save that follows fail.
    const full_disk_t full(30000);
    shortcut('S', ctrl);
    EXPECT_THAT(take_messages(),
                ElementsAre("Cannot read snapshot image", "Can't write snapshot file."));
}

TEST_F(Menu, SettingsAreSavedLoadedAndReset) {
    start({"-speed", "20"});
    // Nothing has been saved yet, so this first load has to report a failure.
    choose("Settings>Load saved settings");
    choose("Settings>Save current settings");
    choose("Settings>Set default settings");
    // The defaults replace the 20 given at the start in the running emulator, but not in the saved
    // file, so the next load brings it back.
    EXPECT_EQ(resources_get_int("Speed"), 100);
    choose("Settings>Load saved settings");
    EXPECT_EQ(resources_get_int("Speed"), 20);
    const full_disk_t full(100);
    choose("Settings>Save current settings");
    EXPECT_THAT(take_messages(),
                ElementsAre("Cannot load settings.", "Settings saved successfully.",
                            "Default settings restored.", "Settings loaded successfully.",
                            "Cannot save settings."));
}

} // namespace

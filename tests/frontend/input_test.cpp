// The PC's keys and controllers, as a program on the C64 reads them from CIA1.

#include "frontend/joystick.h"
#include "frontend/kbd.h"
#include "services/resources.h"
#include "support/test_controllers.h"
#include "support/test_machine.h"
#include "support/test_window.h"

#include <gtest/gtest.h>

namespace {

// It keeps the eight rows at $10, the ports 1 and 2 at $18 and $19, and counts NMIs at $1A.
constexpr const char* scanner = R"(
        sei
        lda #<nmi
        sta NMI_VECTOR
        lda #>nmi
        sta NMI_VECTOR+1
        lda #0
        sta $1a
        sta $dc03
scan:   lda #$ff
        sta $dc02
        ldx #7
        lda #$7f
row:    sta $dc00
        tay
        lda $dc01
        eor #$ff
        sta $10,x
        tya
        sec
        ror
        dex
        bpl row
        lda #0
        sta $dc02
        lda $dc01
        eor #$ff
        sta $18
        lda $dc00
        eor #$ff
        sta $19
        jmp scan
nmi:    inc $1a
        rti)";

using ports_t = std::pair<int, int>;

// Returns the keys that are down, each as its row and column and a blank.
std::string matrix() {
    // The scanner inverts what it reads, so a set bit is a key held down. Its X register counts
    // down with the selected row, which puts row n at $10 + n.
    std::string keys;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            if (mem_ram[0x10 + row] >> column & 1)
                keys += std::to_string(row) + std::to_string(column) + ' ';
        }
    }
    return keys;
}

// The bits are 1 for up, 2 for down, 4 for left, 8 for right and 16 for fire, so up and left
// together read 5.
ports_t ports() {
    return {mem_ram[0x18], mem_ram[0x19]};
}

// Runs to the end of the frame, where `input` happens, and on until the scanner has seen it.
void next_frame(const std::function<void()>& input = [] {}) {
    // The queue empties when the machine takes the event. The further run is needed because the
    // scanner's bytes still hold the state from before the input.
    test_window.events.push_back(input);
    test_machine_run_until([] { return test_window.events.empty(); });
    test_machine_run(2000);
}

// The key stays down until its release, so several presses add up.
void press(int key) {
    next_frame([=] { kbd_handle_keydown(static_cast<key_code_t>(key)); });
}

void release(int key) {
    next_frame([=] { kbd_handle_keyup(static_cast<key_code_t>(key)); });
}

// Returns 256, which is no key's code, when the name is not found.
int key_named(const std::string& name) {
    int code = 0;
    while (code < 256 && kbd_code_to_string(code) != name)
        ++code;
    return code;
}

// The scanner has to be running before matrix() or ports() is asked, since both read only what it
// stored in RAM.
void start(const std::vector<std::string>& options = {}) {
    test_machine_boot(options);
    test_machine_load(scanner);
}

TEST(Keyboard, EveryKeyLandsOnItsPlaceInTheMatrix) {
    // clang-format off
    const char* const names[8][8] = {
        {"Backspace", "Enter", "Right", "F7", "F1", "F3", "F5", "Down"},
        {"3", "W", "A", "4", "Z", "S", "E", "Left Shift"},
        {"5", "R", "D", "6", "C", "F", "T", "X"},
        {"7", "Y", "G", "8", "B", "H", "U", "V"},
        {"9", "I", "J", "0", "M", "K", "O", "N"},
        {"-", "P", "L", "=", ".", ";", "{", ","},
        {"Ins", "}", "'", "Home", "Right Shift", "\\", "Del", "/"},
        {"1", "`", "Tab", "2", "Space", "Left Ctrl", "Q", "Esc"},
    };
    // Keys that the C64 has only in shifted form press two places: Left is Right at 02 together
    // with Left Shift at 17. Others share a place, as Caps Lock does with Esc at 77.
    std::map<std::string, std::string> places{
        {"Left", "02 17 "}, {"Up", "07 17 "}, {"F2", "04 17 "}, {"F4", "05 17 "},
        {"F6", "06 17 "}, {"F8", "03 17 "}, {"Numpad *", "61 "}, {"Caps Lock", "77 "},
    };
    // clang-format on
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column)
            places[names[row][column]] = std::to_string(row) + std::to_string(column) + ' ';
    }

    start({"-keymap", "1"});
    // Takes every code from 0 to 109 and then 182 and 255 as samples of the rest.
    for (int key = 0; key < 256; key += key < 109 ? 1 : 73) {
        press(key);
        // A name missing from the map yields an empty string, so a key without a place is expected
        // to press nothing.
        EXPECT_EQ(matrix(), places[kbd_code_to_string(key)]) << key;
        release(key);
        EXPECT_EQ(matrix(), "") << key;
    }
    EXPECT_EQ(mem_ram[0x1a], 1) << "Only PgUp is RESTORE";
    // The loop has pressed PgUp once already, so this second press brings the count to 2.
    press(key_named("PgUp"));
    EXPECT_EQ(mem_ram[0x1a], 2);
}

TEST(Keyboard, NumbersFromOutsideAreChecked) {
    start({"-keymap", "1"});
    // A refused value leaves the index as the option set it.
    EXPECT_FALSE(resources_set_value("KeymapIndex", 2));
    EXPECT_FALSE(resources_set_value("KeymapIndex", -1));
    EXPECT_EQ(resources_get_int("KeymapIndex"), 1);
    // The codes -1 and 256 lie just outside the range, while 108 lies inside it but has no name.
    for (const int code : {-1, 108, 256})
        EXPECT_STREQ(kbd_code_to_string(code), "None");
}

TEST(Keyboard, KeystrokesWithinOneFrameAllArriveInOrder) {
    start();
    next_frame([] {
        for (const key_code_t key : {key_a, key_l, key_l}) {
            kbd_handle_keydown(key);
            kbd_handle_keyup(key);
        }
    });
    // L can go down in the frame in which A comes up, but the second L needs an empty frame before
    // it, or the scanner would see one long press.
    for (const char* keys : {"12 ", "52 ", "", "52 ", "", ""}) {
        EXPECT_EQ(matrix(), keys);
        next_frame();
    }
}

TEST(Keyboard, AReleaseClearsAllThatItsKeySet) {
    // Device 1 is the numeric keypad.
    start({"-joydev2", "1"});
    press(key_left_shift);
    press(key_up);
    // Left covers 02 and 17. As it was never pressed here, its release must not take away the
    // shift that other keys hold.
    release(key_left); // Its press went to a menu.
    EXPECT_EQ(matrix(), "07 17 ");
    // Places are not counted: Up's release clears 17 as well, although Left Shift is still down.
    release(key_up);
    EXPECT_EQ(matrix(), "");

    // Numpad 7 closes up and left, numpad 8 up alone. Releasing 7 opens both switches, even with 8
    // still held.
    press(key_numpad_7);
    press(key_numpad_8);
    release(key_numpad_7);
    EXPECT_EQ(ports(), ports_t(0, 0));

    press(key_q);
    press(key_numpad_0);
    next_frame(kbd_release_all_keys);
    EXPECT_EQ(matrix(), "");
    EXPECT_EQ(ports(), ports_t(0, 0));
}

TEST(Joystick, TheKeypadMovesEveryPortThatUsesIt) {
    start({"-joydev1", "1", "-joydev2", "1"});
    // Keypad 7 has code 71 and closes up and left, 1 + 4 = 5. Codes 82 and 100 both fire, and 74
    // closes no switch.
    const std::pair<int, int> cases[] = {{71, 5}, {72, 1}, {73, 9},  {75, 4},  {76, 2},   {77, 8},
                                         {79, 6}, {80, 2}, {81, 10}, {82, 16}, {100, 16}, {74, 0}};
    for (const auto& [key, switches] : cases) {
        press(key);
        EXPECT_EQ(ports(), ports_t(switches, switches)) << key;
        release(key);
    }
    press(key_a);
    EXPECT_EQ(matrix(), "12 ");
}

TEST(Joystick, AKeySetTakesItsKeysFromTheKeyboardWhileAPortUsesIt) {
    start({"-joydev2", "2"});
    press(key_none);
    EXPECT_EQ(ports(), ports_t(0, 0)) << "An unbound direction has no key";

    const std::pair<std::string, int> directions[] = {
        {"NorthWest", 5}, {"North", 1},     {"NorthEast", 9}, {"East", 8}, {"SouthEast", 10},
        {"South", 2},     {"SouthWest", 6}, {"West", 4},      {"Fire", 16}};
    // Each direction gets the next code after Q, so no key is bound twice within the set.
    int key = key_q;
    for (const auto& [direction, switches] : directions) {
        resources_set_value("KeySet1" + direction, ++key);
        press(key);
        EXPECT_EQ(ports(), ports_t(0, switches)) << direction;
        // A key bound to a set in use must not type as well.
        EXPECT_EQ(matrix(), "");
        release(key);
    }

    // No port uses the second set yet, so A still types although it is bound.
    resources_set_value("KeySet2West", key_a);
    press(key_a);
    EXPECT_EQ(matrix(), "12 ");
    release(key_a);

    resources_set_value("JoyDevice1", JOYDEV_KEYSET_B);
    // W is also the first key bound above, to KeySet1NorthWest, so one press fires in port 1 and
    // gives 5 in port 2.
    resources_set_value("KeySet2Fire", key_w);
    press(key_w);
    EXPECT_EQ(ports(), ports_t(16, 5));
}

TEST(Joystick, AControllerClosesASwitchInTheOuterQuarters) {
    // Device 4 is the first controller and 5 the second, so test_controllers[0] moves port 2 and
    // test_controllers[1] port 1.
    start({"-joydev1", "5", "-joydev2", "4"});
    test_controllers[1] = {.any_button = true};
    // Each pair of values sits on either side of a threshold: x closes left at 16383, but y no
    // longer closes up at 16384. In the same way y closes down at 49149, but x does not close
    // right at 49148. The last case adds up to 8 + 1 + 16 = 25.
    const std::pair<controller_state_t, int> cases[] = {
        {{}, 0}, {{16383, 16384}, 4}, {{16384, 0}, 1}, {{49148, 49149}, 2}, {{65535, 0, true}, 25}};
    for (const auto& [state, switches] : cases) {
        test_controllers[0] = state;
        next_frame();
        EXPECT_EQ(ports(), ports_t(16, switches));
    }
    // An empty state stands for a controller that could not be read; the switches stay at 25 from
    // the last case.
    test_controllers[0].reset();
    next_frame();
    EXPECT_EQ(ports(), ports_t(16, 25)) << "A failed poll changes nothing";
}

TEST(Joystick, APortLetsGoWhenItsDeviceChanges) {
    start({"-joydev1", "1"});
    press(key_numpad_8);
    // Setting the device that the port already has is no change, so the held key keeps its switch
    // closed.
    next_frame([] { resources_set_value("JoyDevice1", JOYDEV_NUMPAD); });
    EXPECT_EQ(ports(), ports_t(1, 0));
    // The keypad moves to port 2. The key is still down, but neither port may show it until a key
    // is pressed anew.
    next_frame(ui_joystick_swap);
    EXPECT_EQ(ports(), ports_t(0, 0));
    press(key_numpad_2);
    EXPECT_EQ(ports(), ports_t(0, 2));
}

} // namespace

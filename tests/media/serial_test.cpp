// The bus protocol, seen from a device that notes what it is asked to do.

#include "bus_unit.h"
#include "drive/unit.h"

#include <gmock/gmock.h>

#include <utility>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr int unit = 5;

// The device consists of plain functions without an object, so its log and its data are kept here.
std::vector<std::string> calls;
std::string to_deliver;

// Only the name BAD is refused, and the call is noted even then.
int note(const std::string& call, int channel) {
    calls.push_back(std::to_string(channel) + ' ' + call);
    return call == "open BAD" ? serial_refused : serial_ok;
}

// The last byte is delivered like the others; that it was the last shows only when the next call
// finds nothing.
int deliver(int, uint8_t& byte, int) {
    if (to_deliver.empty())
        return serial_end_of_file(byte);
    byte = u8(to_deliver.front());
    to_deliver.erase(0, 1);
    return serial_ok;
}

constexpr serial_device_t noting_device = {
    .read = deliver,
    .write = [](int, uint8_t byte, int channel) { return note({char(byte)}, channel); },
    .open = [](int, std::string_view name,
               int channel) { return note("open " + std::string(name), channel); },
    .close = [](int, int channel) { return note("close", channel); },
    .flush = [](int, int channel) { note("flush", channel); },
};

class SerialBus : public testing::Test {
protected:
    void SetUp() override {
        serial_init();
        serial_attach_device(unit, noting_device);
    }

    // Empties the log as well, so each expectation covers just the calls since the one before.
    static std::vector<std::string> taken() { return std::exchange(calls, {}); }

    bus_unit_t device{unit};
};

TEST_F(SerialBus, BytesBecomeOperations) {
    device.open(2, "NAME");
    EXPECT_THAT(taken(), ElementsAre("2 open NAME", "2 flush"));
    device.write(2, "X");
    EXPECT_THAT(taken(), ElementsAre("2 flush", "2 X"));
    // Unlike channel 2, the command channel is flushed again behind its bytes.
    device.write(15, "I");
    EXPECT_THAT(taken(), ElementsAre("15 flush", "15 I", "15 flush"));
    // Channel 2 is still open and gets closed first. Of the 300 bytes of the name, 255 are kept.
    device.open(2, std::string(300, 'N'));
    EXPECT_THAT(taken(), ElementsAre("2 close", "2 open " + std::string(255, 'N'), "2 flush"));
    // A refused open is closed at once, so the reset at the end closes channels 2 and 4 but not 3.
    EXPECT_EQ(device.open(3, "BAD"), serial_refused);
    EXPECT_THAT(taken(), ElementsAre("3 open BAD", "3 close", "3 flush"));

    // A data address before the UNLISTEN turns the name into data.
    serial_attention(0xf4);
    serial_send_byte('D');
    // The open goes out with an empty name, and D follows as the first byte written.
    serial_attention(0x64);
    EXPECT_THAT(taken(), ElementsAre("4 open ", "4 D", "4 flush"));
    serial_reset();
    EXPECT_THAT(taken(), ElementsAre("2 close", "4 close"));
}

TEST_F(SerialBus, TheLastByteCarriesTheEndOfFile) {
    to_deliver = "AB";
    serial_set_attention_callback([] { calls.emplace_back("attention"); });
    serial_set_eof_callback([] { calls.emplace_back("eof"); });
    serial_attention(0x40 | unit);
    uint8_t byte = 0;
    // B already carries 0x40, as the bus has seen that nothing follows. A read past the end gives
    // 199 with the same status, and the callback runs again.
    for (const auto& [expected, status] : {std::pair{65, 0}, {66, 0x40}, {199, 0x40}}) {
        EXPECT_EQ(serial_receive_byte(byte), status);
        EXPECT_EQ(byte, expected);
    }
    EXPECT_THAT(taken(), ElementsAre("attention", "eof", "eof"));
}

TEST_F(SerialBus, OtherUnitsAreNotPresent) {
    // Unit 21 has the same low four bits as unit 5, so the whole number has to be compared.
    for (const int other : {4, unit + 16, 30}) {
        // Leaves unit 5 as the one last addressed, so bytes that still went to it would show in
        // the log.
        device.open(2, "NAME");
        taken();
        EXPECT_EQ(bus_unit_t{other}.open(15, "N:WIPE"), 0x83) << other;
        EXPECT_EQ(bus_unit_t{other}.close(2), 0x80) << other;
        EXPECT_EQ(bus_unit_t{other}.read(2), "") << other;
        // The result has the address byte in its high half and the status in the low one: 0x2480
        // for unit 4.
        EXPECT_EQ(parallel_attention(u8(0x20 | other)), (0x20 | other) << 8 | 0x80) << other;
        EXPECT_EQ(lo(parallel_send_byte('X')), 0x83) << other;
        EXPECT_THAT(taken(), IsEmpty()) << other;
    }
    EXPECT_FALSE(serial_attach_device(16, {}));
    EXPECT_TRUE(serial_remove_device(unit));
    EXPECT_EQ(device.close(2), 0x80);
}

TEST_F(SerialBus, OnTheIeeeBusAByteStaysOnOfferUntilItIsAccepted) {
    to_deliver = "AB";
    EXPECT_EQ(parallel_attention(0x40 | unit), 0x4500);
    EXPECT_EQ(parallel_attention(0x62), 0x4500);
    EXPECT_THAT(taken(), ElementsAre("2 open ", "2 flush"));

    // With keep set the byte stays on offer: A comes three times, until it is accepted, and only
    // then B, with the end of file in its status.
    const std::tuple<bool, char, int> steps[] = {{true, 'A', 0x4500},
                                                 {true, 'A', 0x4500},
                                                 {false, 'A', 0x4500},
                                                 {true, 'B', 0x4540},
                                                 {false, 'B', 0x4540}};
    for (const auto& [keep, expected, result] : steps) {
        uint8_t byte = 0;
        EXPECT_EQ(parallel_receive_byte(byte, keep), result);
        EXPECT_EQ(byte, expected);
    }

    // Addressing the talker fetches a byte, which a command can make void.
    to_deliver = "OLD";
    parallel_attention(0x62);
    serial_drop_read_ahead(unit, 2);
    uint8_t byte = 0;
    parallel_receive_byte(byte, false);
    // O and L have left the device by then and are discarded, so D is next.
    EXPECT_EQ(byte, 'D');

    // After UNTALK no unit is addressed, and a byte sent finds nobody to take it.
    EXPECT_EQ(parallel_attention(0x5f), 0);
    EXPECT_EQ(parallel_send_byte('X'), 0x83);
}

TEST_F(SerialBus, OnTheIeeeBusATrueDriveAnswersForItself) {
    // The device is attached as well, so the empty log proves that the enabled drive keeps it out.
    // Unit 9 is drive[1], as the drives count from unit 8.
    serial_attach_device(9, noting_device);
    drive[1].enable = true;
    parallel_attention(0x49);
    uint8_t byte = 0;
    // The high half still holds the TALK address, 0x49, while 0x83 reports that no attached device
    // answers here.
    EXPECT_EQ(parallel_attention(0x6f), 0x4983);
    EXPECT_EQ(parallel_send_byte('I'), 0x83);
    EXPECT_EQ(parallel_receive_byte(byte, true), 0x83);
    EXPECT_THAT(taken(), IsEmpty());
}

} // namespace

#include "services/charset.h"

#include <algorithm>
#include <array>

#include "services/bytes.h"
#include "services/util.h"

namespace {

constexpr uint8_t letter_bit = 0x40;
constexpr uint8_t case_bit = 0x20;
constexpr uint8_t shift_bit = 0x80;
constexpr uint8_t petscii_pi = 0xFF;

struct control_code_t {
    uint8_t code;
    const char* name;
};

constexpr auto control_codes = std::to_array<control_code_t>({
    {0x03, "stop"},        {0x05, "white"},      {0x08, "lock case"}, {0x09, "unlock case"},
    {0x0D, "return"},      {0x0E, "lower case"}, {0x11, "down"},      {0x12, "reverse on"},
    {0x13, "home"},        {0x14, "del"},        {0x1C, "red"},       {0x1D, "right"},
    {0x1E, "green"},       {0x1F, "blue"},       {0x81, "orange"},    {0x83, "run"},
    {0x85, "f1"},          {0x86, "f3"},         {0x87, "f5"},        {0x88, "f7"},
    {0x89, "f2"},          {0x8A, "f4"},         {0x8B, "f6"},        {0x8C, "f8"},
    {0x8D, "new line"},    {0x8E, "upper case"}, {0x90, "black"},     {0x91, "up"},
    {0x92, "reverse off"}, {0x93, "clr"},        {0x94, "inst"},      {0x95, "brown"},
    {0x96, "light red"},   {0x97, "dark grey"},  {0x98, "grey"},      {0x99, "light green"},
    {0x9A, "light blue"},  {0x9B, "light grey"}, {0x9C, "purple"},    {0x9D, "left"},
    {0x9E, "yellow"},      {0x9F, "cyan"},
});

// The key of each graphic character from $A1 on, and whether it takes C= or shift. The pound key
// is written as its ASCII twin, the backslash.
constexpr uint8_t first_graphic = 0xA1;
constexpr std::string_view graphic_keys =
    "KIT@G+M\\\\NQDZSPAERWHJLYUO@FCXVB*ABCDEFGHIJKLMNOPQRSTUVWXYZ+--^*";
constexpr std::string_view graphic_modifiers =
    "CCCCCCCCSCCCCCCCCCCCCCCCCSCCCCCSSSSSSSSSSSSSSSSSSSSSSSSSSSSCSSC";
static_assert(first_graphic + graphic_keys.size() == 0xE0);
static_assert(graphic_modifiers.size() == graphic_keys.size());

constexpr bool within(uint8_t c, uint8_t first, uint8_t last) {
    return c >= first && c <= last;
}

} // namespace

char charset_petscii_to_ascii(uint8_t c, bool control_as_letters) {
    if (control_as_letters && within(c, 0x01, 0x1F))
        return static_cast<char>(c | letter_bit);
    if (c == '\n' || c == '\r')
        return '\n';
    if (c == 0xA0 || c == 0xE0) // The shifted and the graphic blank.
        return ' ';
    if (c == petscii_pi)
        return '~';
    if (within(c, ' ', '@') || c == '`')
        return static_cast<char>(c);
    if (within(c, 0x41, 0x7F))
        return static_cast<char>(c ^ case_bit);
    if (within(c, 0xC0, 0xDF))
        return static_cast<char>(c ^ shift_bit);
    return '.';
}

uint8_t charset_ascii_to_petscii(char c) {
    if (c == '~')
        return petscii_pi;
    if (within(u8(c), '[', '}'))
        return u8(c ^ case_bit);
    if (within(u8(c), 'A', 'Z'))
        return u8(c | shift_bit);
    return u8(c);
}

std::string charset_convert_string(std::string_view text, charset_conversion_t conversion) {
    using enum charset_conversion_t;
    std::string result(text);
    for (char& c : result) {
        c = conversion == to_petscii
                ? static_cast<char>(charset_ascii_to_petscii(c))
                : charset_petscii_to_ascii(u8(c), conversion == to_ascii_control_letters);
    }
    return result;
}

std::string charset_ctrl_code_name(bool by_name, uint8_t code) {
    const auto* known = std::ranges::find(control_codes, code, &control_code_t::code);
    if (by_name && known != control_codes.end())
        return util_format("(%s)", known->name);
    return util_format("($%02x)", code);
}

std::optional<std::string> charset_graphic_code_name(uint8_t code) {
    const size_t index = code - first_graphic;
    if (index >= graphic_keys.size())
        return std::nullopt;
    return util_format("(%s-%c)", graphic_modifiers[index] == 'S' ? "SHIFT" : "CBM",
                       graphic_keys[index]);
}

std::string charset_slashes_to_underscores(std::string text) {
    std::ranges::replace(text, '/', '_');
    return text;
}

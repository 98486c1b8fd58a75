// Bytes and words: narrowing that is meant, and numbers in a file's own byte order.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>

/// The low 8 bits.
constexpr uint8_t u8(std::integral auto value) {
    return static_cast<uint8_t>(value);
}

/// The low 16 bits.
constexpr uint16_t u16(std::integral auto value) {
    return static_cast<uint16_t>(value);
}

/// The low 32 bits.
constexpr uint32_t u32(std::integral auto value) {
    return static_cast<uint32_t>(value);
}

/// The low byte of a word.
constexpr uint8_t lo(std::integral auto value) {
    return u8(value);
}

/// The high byte of a word.
constexpr uint8_t hi(std::integral auto value) {
    return u8(value >> 8);
}

constexpr uint16_t word(uint8_t low, uint8_t high) {
    return u16(low | high << 8);
}

constexpr uint16_t get_le16(std::span<const uint8_t> data, size_t offset) {
    return word(data[offset], data[offset + 1]);
}

constexpr uint16_t get_be16(std::span<const uint8_t> data, size_t offset) {
    return word(data[offset + 1], data[offset]);
}

constexpr uint32_t get_le32(std::span<const uint8_t> data, size_t offset) {
    return get_le16(data, offset) | u32(get_le16(data, offset + 2)) << 16;
}

constexpr uint32_t get_be32(std::span<const uint8_t> data, size_t offset) {
    return u32(get_be16(data, offset)) << 16 | get_be16(data, offset + 2);
}

constexpr void put_le16(std::span<uint8_t> data, size_t offset, uint16_t value) {
    data[offset] = lo(value);
    data[offset + 1] = hi(value);
}

constexpr void put_le32(std::span<uint8_t> data, size_t offset, uint32_t value) {
    put_le16(data, offset, u16(value));
    put_le16(data, offset + 2, u16(value >> 16));
}

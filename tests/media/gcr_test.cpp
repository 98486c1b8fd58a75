/*
 * Encodes and decodes disk sectors in GCR, the form in which a 1541 records them, on tracks held
 * in memory. The helpers build a track with a single sector at a known place, so that each part
 * can be checked by its byte offset. Rotated, stretched and empty tracks then show how the search
 * for a sector wraps around and when it ends.
 */
#include "media/image/gcr.h"

#include "support/disk_images.h"
#include "support/scratch.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

using testing::Each;
using testing::ElementsAre;

sector_t patterned_sector(unsigned seed) {
    sector_t data;
    std::ranges::copy(patterned_bytes(data.size(), seed), data.begin());
    return data;
}

/// Track 18 with nothing but sector 0, at its start.
bytes_t track_with(const sector_t& data) {
    bytes_t track(7142, 0x55);
    gcr_convert_sector_to_gcr(gcr_make_block(data), track, 18, 0, 0x41, 0x42);
    return track;
}

// At least five bytes must follow the position, as the group is not wrapped around the end of the
// track.
std::array<uint8_t, 4> decoded(const bytes_t& track, size_t position) {
    std::array<uint8_t, 4> bytes;
    gcr_convert_gcr_to_4bytes(std::span(track).subspan(position).first<5>(), bytes);
    return bytes;
}

// Each nybble becomes five bits, so four bytes fill five: 0 and 1 give 01010 and 01011, which
// begin the 0x52.
TEST(Gcr, EveryNybbleHasItsCode) {
    // 01010 01011 10010 10011 01110 01111 10110 10111 and
    // 01001 11001 11010 11011 01101 11101 11110 10101.
    const std::pair<std::array<uint8_t, 4>, bytes_t> cases[] = {
        {{0x01, 0x23, 0x45, 0x67}, {0x52, 0xe5, 0x37, 0x3e, 0xd7}},
        {{0x89, 0xab, 0xcd, 0xef}, {0x4e, 0x75, 0xb6, 0xf7, 0xd5}},
    };
    for (const auto& [bytes, gcr] : cases) {
        std::array<uint8_t, 5> encoded;
        gcr_convert_4bytes_to_gcr(bytes, encoded);
        EXPECT_THAT(encoded, testing::ElementsAreArray(gcr));
        EXPECT_EQ(decoded(gcr, 0), bytes);
    }
    // 11111 is no valid code and decodes to zero.
    EXPECT_THAT(decoded(bytes_t(5, 0xff), 0), Each(0));
}

TEST(Gcr, ASectorIsLaidOutAsA1541FormatsIt) {
    sector_t data{0x12, 0x34, 0x56};
    data.back() = 0x80;
    const bytes_t track = track_with(data);
    const auto part = [&](int from, int to) { return bytes_t(&track[from], &track[to]); };

    EXPECT_THAT(part(0, 5), Each(0xff));
    // The header checksum is sector, track and both id bytes combined by exclusive or: 0 ^ 0x12 ^
    // 0x41 ^ 0x42 = 0x11.
    EXPECT_THAT(decoded(track, 5), ElementsAre(0x08, 0x11, 0, 18));
    EXPECT_THAT(decoded(track, 10), ElementsAre(0x42, 0x41, 0x0f, 0x0f));
    EXPECT_THAT(part(15, 24), Each(0x55));
    EXPECT_THAT(part(24, 29), Each(0xff));
    EXPECT_THAT(decoded(track, 29), ElementsAre(0x07, 0x12, 0x34, 0x56));
    // The mark, 256 data bytes, checksum and two zeros make 260 bytes, or 325 in GCR, so the block
    // runs from 29 to 354. Its checksum is 0x12 ^ 0x34 ^ 0x56 ^ 0x80 = 0xf0.
    EXPECT_THAT(decoded(track, 349), ElementsAre(0x80, 0xf0, 0, 0));
    EXPECT_THAT(part(354, 360), Each(0x55));
}

TEST(Gcr, ASectorIsFoundWhereverTheTrackEnds) {
    // The cuts fall in the first sync, the header, the gap, the second sync and the data, so each
    // of these is split across the end once.
    for (const int cut : {1, 3, 7, 12, 20, 26, 29, 200, 353}) {
        bytes_t track = track_with(patterned_sector(1));
        bytes_t expected = track_with(patterned_sector(2));
        std::rotate(track.begin(), track.begin() + cut, track.end());
        std::rotate(expected.begin(), expected.begin() + cut, expected.end());

        sector_t data;
        ASSERT_TRUE(gcr_read_sector(track, data, 18, 0)) << cut;
        EXPECT_EQ(data, patterned_sector(1)) << cut;
        ASSERT_TRUE(gcr_write_sector(track, patterned_sector(2), 18, 0)) << cut;
        // Comparing whole tracks also proves that nothing outside the data block was touched.
        EXPECT_EQ(track, expected) << cut;
    }
}

TEST(Gcr, SearchesGiveUp) {
    sector_t data;
    bytes_t track = track_with({});
    EXPECT_FALSE(gcr_read_sector(track, data, 18, 1));
    EXPECT_FALSE(gcr_read_sector(track, data, 17, 0));
    // A track that is all sync has no header, and the search must still come to an end.
    EXPECT_FALSE(gcr_read_sector(bytes_t(6250, 0xff), data, 18, 0));
    EXPECT_FALSE(gcr_read_sector({}, data, 18, 0));

    // The search begins at byte 10, and the sync is at 24 to start with.
    track.insert(track.begin() + 20, 485, 0x55);
    EXPECT_TRUE(gcr_read_sector(track, data, 18, 0));
    // The sync was at 509, 499 bytes after the start of the search. This byte moves it to 510, one
    // too far.
    track.insert(track.begin() + 20, 0x55);
    EXPECT_FALSE(gcr_read_sector(track, data, 18, 0));
}

} // namespace

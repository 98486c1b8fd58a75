/*
 * Builds a PSID file in memory: a tag, big-endian words, three texts of 32 bytes and then the
 * data.
 */
#include "support/psid_files.h"

#include "services/bytes.h"

bytes_t make_psid(const psid_header_t& header, const bytes_t& data) {
    const uint16_t header_size = header.version == 1 ? 118 : 124;
    const uint16_t speed_high = 0;

    bytes_t file = {'P', 'S', 'I', 'D'};
    for (const uint16_t field :
         {header.version, header_size, header.load_address, header.init_address,
          header.play_address, header.songs, header.start_song, speed_high, header.speed}) {
        file.push_back(hi(field));
        file.push_back(lo(field));
    }
    for (std::string text : {header.name, std::string("Author"), std::string("Released")}) {
        text.resize(32);
        file.insert(file.end(), text.begin(), text.end());
    }
    // The tag, nine words and three texts take 4 + 18 + 96 = 118 bytes, so version 1 gets no
    // padding and later versions get six zeros.
    file.resize(header_size);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

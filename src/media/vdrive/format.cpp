#include "media/vdrive/format.h"

namespace {

constexpr block_t bam_1541[] = {{18, 0}};
constexpr block_t bam_1571[] = {{18, 0}, second_side_bam};
constexpr block_t bam_1581[] = {{40, 0}, {40, 1}, {40, 2}};
constexpr block_t bam_8050[] = {{39, 0}, {38, 0}, {38, 3}};
constexpr block_t bam_8250[] = {{39, 0}, {38, 0}, {38, 3}, {38, 6}, {38, 9}};

constexpr vdrive_format_t format_1541 = {DISK_IMAGE_TYPE_D64, bam_1541, {18, 1}, 144, 17, "2A"};
constexpr vdrive_format_t format_1571 = {DISK_IMAGE_TYPE_D71, bam_1571, {18, 1}, 144, 17, "2A"};
constexpr vdrive_format_t format_1581 = {DISK_IMAGE_TYPE_D81, bam_1581, {40, 3}, 4, 40, "3D"};
constexpr vdrive_format_t format_8050 = {DISK_IMAGE_TYPE_D80, bam_8050, {39, 1}, 6, 39, "2C"};
constexpr vdrive_format_t format_8250 = {DISK_IMAGE_TYPE_D82, bam_8250, {39, 1}, 6, 39, "2C"};

} // namespace

const vdrive_format_t& vdrive_format_of(disk_image_type_t type) {
    switch (type) {
    case DISK_IMAGE_TYPE_D71: return format_1571;
    case DISK_IMAGE_TYPE_D81: return format_1581;
    case DISK_IMAGE_TYPE_D80: return format_8050;
    case DISK_IMAGE_TYPE_D82: return format_8250;
    default: return format_1541;
    }
}

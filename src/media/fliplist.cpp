/*
 * Keeps the rings as vectors whose first element is the head, so that turning a ring is a
 * rotation. The last attached image is only remembered at first; adding it is a separate step that
 * puts it in front. Changes to a ring are logged with each entry's neighbours, except for a flip,
 * which attaches the new head instead.
 */
#include "media/fliplist.h"

#include "media/attach.h"
#include "services/log.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

/// The head comes first.
using ring_t = std::vector<std::string>;

struct {
    std::array<ring_t, 2> rings;
    std::string current_name;
    int current_unit = 0;
} state;

// The unit is not checked here, so callers must rule out units without a ring first.
ring_t& ring_of(int unit) {
    return state.rings[unit - first_disk_unit];
}

bool is_empty(int unit) {
    return !is_true_drive_unit(unit) || ring_of(unit).empty();
}

// Adding the size lets place -1 wrap to the end: in a ring of three it gives index 2, and place 3
// gives 0. The ring must not be empty, as its size is the divisor.
const std::string& at(const ring_t& ring, ptrdiff_t place) {
    return ring[(place + std::ssize(ring)) % std::ssize(ring)];
}

std::optional<std::string> name_at(int unit, int place) {
    return is_empty(unit) ? std::nullopt : std::optional(at(ring_of(unit), place));
}

void fliplist_dump(int unit) {
    const ring_t& ring = ring_of(unit);
    log_info(LOG_DEFAULT, "Fliplist[%d] contains:", unit);
    if (ring.empty())
        log_info(LOG_DEFAULT, "\tnothing");
    for (ptrdiff_t place = 0; place < std::ssize(ring); ++place)
        log_info(LOG_DEFAULT, "\tUnit %d %s (n: %s, p:%s)", unit, ring[place].c_str(),
                 at(ring, place + 1).c_str(), at(ring, place - 1).c_str());
}

} // namespace

void fliplist_set_current(int unit, const std::string& name) {
    state.current_unit = unit;
    state.current_name = name;
}

void fliplist_add_image() {
    const int unit = state.current_unit;
    if (!is_true_drive_unit(unit) || state.current_name.empty())
        return;
    log_info(LOG_DEFAULT, "Adding `%s' to fliplist[%d]", state.current_name.c_str(), unit);
    ring_of(unit).insert(ring_of(unit).begin(), state.current_name);
    fliplist_dump(unit);
}

// The entry after a removed head becomes the new head, but it is not attached.
void fliplist_remove(int unit, const std::optional<std::string>& name) {
    if (is_empty(unit))
        return;
    ring_t& ring = ring_of(unit);
    const std::string wanted = name.value_or(ring.front());
    const auto found = std::ranges::find(ring, wanted);
    if (found == ring.end()) {
        log_info(LOG_DEFAULT, "Cannot remove `%s'; not found in fliplist[%d]", wanted.c_str(),
                 unit);
        return;
    }
    if (found == ring.begin())
        log_info(LOG_DEFAULT, "Removing `%s' from fliplist[%d]", wanted.c_str(), unit);
    ring.erase(found);
    fliplist_dump(unit);
}

bool fliplist_flip(int unit, bool forward) {
    if (is_empty(unit))
        return true;
    ring_t& ring = ring_of(unit);
    // Forward turns A, B, C into B, C, A, and backward into C, A, B. A single image stays where it
    // is and is attached again. The ring stays turned even if the attach fails.
    std::rotate(ring.begin(), forward ? ring.begin() + 1 : ring.end() - 1, ring.end());
    return file_system_attach_disk(unit, ring.front());
}

std::optional<std::string> fliplist_get_head(int unit) {
    return name_at(unit, 0);
}

std::optional<std::string> fliplist_get_next(int unit) {
    return name_at(unit, 1);
}

std::optional<std::string> fliplist_get_prev(int unit) {
    return name_at(unit, -1);
}

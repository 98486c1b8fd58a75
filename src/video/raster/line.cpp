// Composes one raster line: background, graphics, sprites and border, in that order.
#include "video/raster/raster.h"

#include <algorithm>

namespace {

using content_t = raster_cache_t::content_t;

/// Where no graphics are drawn, sprites can still hit each other.
constexpr raster_mask_t no_foreground;

// The changes for the next line do not count, since they take effect after this line is drawn.
bool has_changes_within_line(const raster_t& raster) {
    return !raster.background_changes.empty() || !raster.foreground_changes.empty() ||
           !raster.border_changes.empty();
}

int current_mode(const raster_t& raster) {
    return raster.idle_state ? raster.idle_mode : raster.video_mode;
}

raster_collisions_t draw_sprites(raster_t& raster, const raster_mask_t& foreground) {
    const raster_sprite_status_t& status = raster.sprite_status;
    return status.visible_mask ? status.draw(raster.line, foreground) : raster_collisions_t{};
}

// A line already stored in the same single colour is left alone. One whose colour changes midway
// is marked dirty, because the key holds only one border colour and could not describe it.
void draw_border_line(raster_t& raster, raster_cache_t& entry) {
    const bool one_color = raster.border_changes.empty();
    if (one_color && entry.content == content_t::border &&
        entry.key.border_color == raster.border_color)
        return;

    raster.border_changes.replay(raster_screen_width, [&](int first, int end) {
        raster.line.fill(first, end, raster.border_color);
    });
    raster_store_line(raster);
    entry.content = one_color ? content_t::border : content_t::dirty;
    entry.key.border_color = raster.border_color;
}

// Covers the parts of one stretch that lie outside the window. With a window from 32 to 352, the
// stretch from 0 to 100 is filled up to 32; its right part would run from 352 to 100, which `fill`
// ignores.
void draw_side_borders(raster_t& raster, int first, int end) {
    if (!raster.left_border_open)
        raster.line.fill(first, std::min(end, raster.window_left), raster.border_color);
    if (!raster.right_border_open)
        raster.line.fill(std::max(first, raster.window_right), end, raster.border_color);
}

// Each layer is finished across the whole line before the next begins, since later ones paint over
// earlier ones. The sprites need the foreground mask that the graphics have just noted, and the
// side borders come last to cover both.
raster_collisions_t draw_graphics_line(raster_t& raster) {
    raster.background_changes.replay(raster_screen_width, [&](int first, int end) {
        raster.line.fill(first, end, raster.background_color);
    });
    raster.foreground_changes.replay(raster_text_width, [&](int first, int end) {
        // The mode is looked up for each stretch, because a recorded change may have switched it.
        raster.modes[current_mode(raster)].draw_foreground(first, end);
    });
    const raster_collisions_t collisions = draw_sprites(raster, raster.foreground_mask);
    raster.border_changes.replay(
        raster_screen_width, [&](int first, int end) { draw_side_borders(raster, first, end); });
    raster_store_line(raster);
    return collisions;
}

// Hidden sprites are not compared, so their cached data may be old. When one appears, the sprite
// mask in the line's key differs, and that alone has the line redrawn.
bool fill_sprite_cache(const raster_sprite_status_t& status, raster_cache_t& entry) {
    if (!status.visible_mask)
        return false;
    bool changed = raster_cache_update(entry.mc_color_1, status.mc_color_1);
    changed |= raster_cache_update(entry.mc_color_2, status.mc_color_2);
    for (int i = 0; i < raster_sprite_count; ++i) {
        if (status.visible_mask & 1 << i) {
            changed |= raster_cache_update(entry.sprites[i], status.sprites[i]);
            changed |= raster_cache_update(entry.sprite_data[i], status.line_data[i]);
        }
    }
    return changed;
}

/// Stores everything that the line is drawn from, and tells whether any of it had changed.
bool fill_cache(const raster_t& raster, raster_cache_t& entry) {
    const raster_line_key_t key = {
        .video_mode = current_mode(raster),
        .x_scroll = raster.x_scroll,
        .border_color = raster.border_color,
        .background_color = raster.background_color,
        .window_left = raster.window_left,
        .window_right = raster.window_right,
        .visible_sprites = raster.sprite_status.visible_mask,
    };
    // The results are joined with `|=`, which does not short-circuit, so every part is updated
    // even after a difference is found. A part left stale could match a later frame by chance and
    // keep an outdated picture.
    bool changed = raster_cache_update(entry.content, content_t::graphics);
    changed |= raster_cache_update(entry.key, key);
    changed |= fill_sprite_cache(raster.sprite_status, entry);
    changed |= raster.modes[key.video_mode].fill_cache(entry);
    return changed;
}

bool is_in_view(const raster_t& raster) {
    return raster.current_line >= std::max(raster.viewport.first_line, raster_first_drawn_line) &&
           raster.current_line <= std::min(raster.viewport.last_line, raster_last_drawn_line);
}

raster_collisions_t draw_line(raster_t& raster) {
    // A line out of view is neither composed nor stored, but its sprites are still drawn into the
    // line buffer to find their collisions.
    if (!is_in_view(raster))
        return draw_sprites(raster, no_foreground);

    raster_cache_t& entry = raster.cache[raster.current_line];
    if ((raster.vertical_border || raster.border_this_line) && !raster.left_border_open) {
        // The line is stored before the sprites are drawn, so the border hides them.
        draw_border_line(raster, entry);
        return draw_sprites(raster, no_foreground);
    }
    if (!raster.cache_enabled || has_changes_within_line(raster) || raster.left_border_open ||
        raster.right_border_open) {
        // The key cannot describe a line with changes in its course or an open side border.
        // Marking the entry dirty has the line drawn again once it is plain.
        entry.content = content_t::dirty;
        return draw_graphics_line(raster);
    }
    // If nothing has changed, the frame buffer still holds the right pixels, and the collisions
    // found when they were drawn are returned again.
    if (fill_cache(raster, entry))
        entry.collisions = draw_graphics_line(raster);
    return entry.collisions;
}

void start_next_line(raster_t& raster) {
    // The left border must take over the right one's state before that is cleared.
    raster.left_border_open = raster.right_border_open;
    raster.right_border_open = false;
    raster.border_this_line = false;
    raster.sprite_status.visible_mask = raster.sprite_status.next_visible_mask;

    if (++raster.current_line == raster_screen_height) {
        raster.current_line = 0;
        if (raster_is_drawing(raster))
            raster_refresh_update_area(raster);
    }
}

} // namespace

void raster_apply_changes(raster_t& raster) {
    raster.background_changes.apply();
    raster.foreground_changes.apply();
    raster.border_changes.apply();
    raster.next_line_changes.apply();
}

void raster_reset(raster_t& raster) {
    // Pending changes are made first, so that none can later overwrite the values set below.
    raster_apply_changes(raster);
    raster.current_line = 0;
    raster.skip_frame = false;
    raster.vertical_border = false;
    raster.border_this_line = false;
    raster.right_border_open = false;
    raster.left_border_open = false;
    raster.idle_state = false;
    raster.char_row = 0;
}

// During skipped frames new values are assigned at once. A change still pending from before would
// later overwrite them with an older value.
void raster_set_skip_frame(raster_t& raster, bool skip) {
    // A skipped frame does not look at the change lists.
    raster_apply_changes(raster);
    raster.skip_frame = skip;
}

raster_collisions_t raster_emulate_line(raster_t& raster) {
    if (raster.current_line == raster.window_top && !raster.display_blanked)
        raster.vertical_border = false;
    else if (raster.current_line == raster.window_bottom)
        raster.vertical_border = true;

    raster_collisions_t collisions;
    if (raster_is_drawing(raster)) {
        collisions = draw_line(raster);
        // Replaying has emptied some lists already. This makes the changes for the next line, and
        // those that a border line or a line out of view did not replay.
        raster_apply_changes(raster);
    }
    start_next_line(raster);
    return collisions;
}

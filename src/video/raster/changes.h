// A change list holds the assignments that were made to drawing variables while the beam crossed a
// line, each with the position it had reached, until the line is drawn.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <variant>

template <typename T>
struct raster_assignment_t {
    T* variable = nullptr;
    T value{};
};

struct raster_change_t {
    /// The position from which the new value holds, in the unit of the change's list.
    int where = 0;
    std::variant<raster_assignment_t<int>, raster_assignment_t<const uint8_t*>> assignment;

    void apply() const {
        std::visit([](const auto& change) { *change.variable = change.value; }, assignment);
    }
};

class raster_changes_t {
public:
    bool empty() const { return count == 0; }

    void clear() { count = 0; }

    /// Notes a new value. Positions must come in the order of the beam. Of several values for one
    /// variable at one position, as a DMA transfer writes them, only the last can show.
    template <typename T>
    void record(int where, T& variable, T value) {
        for (size_t i = count; i > 0 && entries[i - 1].where == where; --i) {
            auto* const earlier = std::get_if<raster_assignment_t<T>>(&entries[i - 1].assignment);
            if (earlier && earlier->variable == &variable) {
                earlier->value = value;
                return;
            }
        }
        if (count < entries.size())
            entries[count++] = {where, raster_assignment_t<T>{&variable, value}};
    }

    /// Makes all the changes and empties the list.
    void apply() {
        for (const raster_change_t& change : std::span(entries).first(count))
            change.apply();
        clear();
    }

    /// Like `apply`, but crosses a line of `width` positions and calls `draw(first, end)` for each
    /// stretch between two changes, while the variables have the values of that stretch.
    template <typename Draw>
    void replay(int width, Draw draw) {
        int reached = 0;
        for (const raster_change_t& change : std::span(entries).first(count)) {
            if (reached < change.where) {
                draw(reached, change.where);
                reached = change.where;
            }
            change.apply();
        }
        draw(reached, width);
        clear();
    }

private:
    size_t count = 0;
    std::array<raster_change_t, 512> entries{};
};

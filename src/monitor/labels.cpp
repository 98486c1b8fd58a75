/*
 * Keeps a label table for each space, in which names and locations can repeat and the newest entry
 * wins a lookup. One list owns the labels, and two maps index it by name and by location. Adding
 * and deleting must change all three together, while listing and saving walk the list.
 */
#include "monitor/labels.h"

#include "monitor/files.h"
#include "monitor/output.h"
#include "services/util.h"

#include <list>
#include <unordered_map>
#include <vector>

namespace {

struct mon_label_t {
    uint16_t location;
    std::string name;
};

using label_ref_t = std::list<mon_label_t>::iterator;

/// The list has the newest label first. Its two indexes have the newest last, and no empty entry.
struct label_table_t {
    // List iterators stay valid while other labels come and go, which lets the indexes hold them.
    std::list<mon_label_t> labels;
    std::unordered_map<std::string, std::vector<label_ref_t>> by_name;
    std::unordered_map<uint16_t, std::vector<label_ref_t>> by_location;
};

mon_per_space_t<label_table_t> tables;

// Drops a key with its last label, because the lookups call back() on whatever entry they find.
template <typename Index>
void remove_from(Index& index, const typename Index::key_type& key, label_ref_t label) {
    std::erase(index[key], label);
    if (index[key].empty())
        index.erase(key);
}

} // namespace

void mon_label_add(mon_address_t address, const std::string& name) {
    const std::optional<uint16_t> old_location = mon_label_address(address.space, name);
    // An unknown name compares unequal too, so the warning also covers new names. Repeating a name
    // at its current location prints nothing, yet adds another entry.
    if (old_location != address.location) {
        if (mon_label_at(address))
            mon_print("Warning: label(s) for address $%04x already exist.\n", address.location);
        if (old_location)
            mon_print("Changing address of label %s from $%04x to $%04x\n", name.c_str(),
                      *old_location, address.location);
    }

    label_table_t& table = tables[address.space];
    // Goes first, as begin() below must be the new label.
    table.labels.push_front({address.location, name});
    table.by_name[name].push_back(table.labels.begin());
    table.by_location[address.location].push_back(table.labels.begin());
}

void mon_label_delete(memspace_t space, const std::string& name) {
    label_table_t& table = tables[space];
    // Checked first, since operator[] would create an empty entry.
    if (!table.by_name.contains(name)) {
        mon_print("Symbol %s not found.\n", name.c_str());
        return;
    }
    // Deleting lets an older label of the name take over: with .a at $1000 and then $2000, it
    // resolves to $1000 again.
    const label_ref_t label = table.by_name[name].back();
    remove_from(table.by_name, name, label);
    remove_from(table.by_location, label->location, label);
    // Comes last, because cleaning the indexes still needs the iterator and its location.
    table.labels.erase(label);
}

std::optional<std::string> mon_label_at(mon_address_t address) {
    const auto& index = tables[address.space].by_location;
    const auto found = index.find(address.location);
    return found == index.end() ? std::nullopt : std::optional(found->second.back()->name);
}

std::optional<uint16_t> mon_label_address(memspace_t space, const std::string& name) {
    const auto& index = tables[space].by_name;
    const auto found = index.find(name);
    return found == index.end() ? std::nullopt : std::optional(found->second.back()->location);
}

void mon_label_list(memspace_t space) {
    for (const mon_label_t& label : tables[space].labels)
        mon_print("$%04x %s\n", label.location, label.name.c_str());
}

void mon_label_save(memspace_t space, const std::string& file_name) {
    // An older entry of a name would be read back after the newer one, and so win over it.
    label_table_t& table = tables[space];
    std::string text;
    for (auto label = table.labels.begin(); label != table.labels.end(); ++label) {
        if (table.by_name[label->name].back() == label)
            text += util_format("al %s:%04x %s\n", mon_space_name(space), label->location,
                                label->name.c_str());
    }
    mon_write_file(file_name, "symbol table to", text);
}

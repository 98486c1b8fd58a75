// "Configure Sound Device Settings": four lists, which are written on OK.

#include "frontend/dialogs.h"
#include "frontend/qt/dialog.h"
#include "services/resources.h"

#include <QComboBox>
#include <QFormLayout>

#include <vector>

namespace {

// Equals what the toolkit returns for an entry that isn't found and for a box with nothing
// selected, so both can be compared with it.
constexpr int no_entry = -1;

struct entry_t {
    const char* text;
    int value;
};

// One row of the dialog. Adding a row to `lists` is enough to have its setting both shown and
// written.
struct list_t {
    const char* label;
    const char* setting;
    /// The value whose entry is shown while the setting's own value has none.
    int fallback;
    std::vector<entry_t> entries;
};

// clang-format off
const std::vector<list_t> lists{
    {"Sample Frequency :", "SoundSampleRate", 44100,
     {{"8000 Hz", 8000}, {"11025 Hz", 11025}, {"22050 Hz", 22050}, {"44100 Hz", 44100}}},
    {"Sound Buffer Size :", "SoundBufferSize", 350,
     {{"100 msec", 100}, {"150 msec", 150}, {"200 msec", 200}, {"250 msec", 250},
      {"300 msec", 300}, {"350 msec", 350}}},
    {"Oversampling Factor :", "SoundOversample", no_entry,
     {{"None", 0}, {"2x", 1}, {"4x", 2}, {"8x", 3}}},
    {"Synchronization Method :", "SoundSpeedAdjustment", 0,
     {{"Flexible", 0}, {"Adjusting", 1}, {"Exact", 2}}},
};
// clang-format on

QComboBox* new_box(const list_t& list) {
    auto* box = new QComboBox;
    for (const entry_t& entry : list.entries)
        box->addItem(entry.text, entry.value);
    // With a sample rate of 48000 the first search finds nothing, so the fallback 44100 selects
    // the fourth entry. Where the fallback is `no_entry`, the second search fails as well and the
    // box is left blank.
    const int current = box->findData(resources_get_int(list.setting));
    box->setCurrentIndex(current != no_entry ? current : box->findData(list.fallback));
    return box;
}

// A blank box has no data, and converting that would give 0, which is a real value such as "None"
// for oversampling. Hence the test.
int chosen_value(const QComboBox& box) {
    return box.currentIndex() == no_entry ? no_entry : box.currentData().toInt();
}

} // namespace

void ui_sound_settings_dialog() {
    dialog_t dialog("Configure Sound Device Settings", {180, 80});
    auto* form = new QFormLayout;
    dialog.column().addLayout(form);
    // Filled in the order of `lists`, because the loop after OK pairs boxes and settings by their
    // index.
    std::vector<QComboBox*> boxes;
    for (const list_t& list : lists)
        form->addRow(list.label, boxes.emplace_back(new_box(list)));

    if (!dialog.run())
        return;
    for (size_t i = 0; i < lists.size(); ++i)
        resources_set_value(lists[i].setting, chosen_value(*boxes[i]));
}

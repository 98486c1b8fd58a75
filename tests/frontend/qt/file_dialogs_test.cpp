/*
 * Opens the emulator's file dialogs from its menus and shortcuts and checks their lists, previews,
 * buttons and results. in_dialog and pick_file are told the title and what to do first, and the
 * choose or shortcut call after them opens the dialog. Error boxes are collected in the meantime
 * and compared through take_messages.
 */
#include "frontend/qt/user.h"
#include "support/disk_images.h"
#include "support/scratch.h"
#include "support/tape_images.h"
#include "support/test_machine.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <filesystem>

namespace {

using FileDialogs = User;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// This and "fileTypeCombo" are object names inside Qt's own file dialog, so the tests depend on
// that dialog and not on a native one.
QListView& file_list(QDialog& dialog) {
    return *dialog.findChild<QListView*>("listView");
}

// The folder is read in the background.
bool comes_to_show(QDialog& dialog, const QStringList& names) {
    const QListView& files = file_list(dialog);
    // Compares the complete list, order included, and keeps processing events until it matches or
    // 30 seconds have passed.
    return QTest::qWaitFor(
        [&] {
            QStringList shown;
            for (int row = 0; row < files.model()->rowCount(files.rootIndex()); ++row)
                shown << files.model()->index(row, 0, files.rootIndex()).data().toString();
            return shown == names;
        },
        30000);
}

// The text is put in upper case, so expectations do not depend on the case in which the list shows
// a name.
std::vector<std::string> preview(QDialog& dialog) {
    const QListWidget& list = *dialog.findChild<QListWidget*>();
    std::vector<std::string> lines(list.count());
    for (int row = 0; row < list.count(); ++row)
        lines[row] = list.item(row)->text().toUpper().toStdString();
    return lines;
}

// Makes the row current, as a click would, and expects the preview to be filled by the time that
// call returns.
std::vector<std::string> preview_of_row(QDialog& dialog, int row) {
    QListView& files = file_list(dialog);
    files.setCurrentIndex(files.model()->index(row, 0, files.rootIndex()));
    return preview(dialog);
}

TEST_F(FileDialogs, FiltersIgnoreCaseAndThePreviewListsDisksAndTapes) {
    // A folder name of 250 characters makes every path here long, so a path cut short on its way
    // to the preview would be noticed.
    const std::string folder = "media/" + std::string(250, 'm');
    // Its suffix gets this file through the filter, but its content is no disk, so its preview has
    // to stay empty.
    write_text(folder + "/b junk.d71", "junk");
    write_file(folder + "/c tape.T64", t64_image({{"ON TAPE", marking_program(1)}}));
    write_text(folder + "/readme", "");
    make_disk(folder + "/a disk.D64", {{"ON DISK", marking_program(1)}});
    start();

    in_dialog("Autostart disk/tape image", [&](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).setDirectory(scratch_path(folder).c_str());
        QComboBox& filter = *dialog.findChild<QComboBox*>("fileTypeCombo");
        EXPECT_EQ(filter.currentText(), "Disk image files (*.d64;*.d71;*.d81;*.g64;*.g41;*.q7n)");
        EXPECT_TRUE(comes_to_show(dialog, {"a disk.D64", "b junk.d71"}));
        // The preview holds the disk's title, its one file and the blocks free: 664 on a blank
        // disk less 1 for the program.
        EXPECT_THAT(preview_of_row(dialog, 0),
                    ElementsAre(HasSubstr("TEST DISK"), HasSubstr("ON DISK"), HasSubstr("663")));
        EXPECT_EQ(button(dialog, "Attach").text(), "&Attach");
        EXPECT_THAT(preview_of_row(dialog, 1), IsEmpty());

        // One step down in the filter box selects the tape images.
        QTest::keyClick(&filter, Qt::Key_Down);
        EXPECT_TRUE(comes_to_show(dialog, {"c tape.T64"}));
        // A name that is typed has to fill the preview just as a selected row does.
        dialog.findChild<QLineEdit*>()->setText("c tape.T64");
        EXPECT_THAT(preview(dialog), testing::Contains(HasSubstr("ON TAPE")));

        QTest::keyClick(&filter, Qt::Key_Down);
        EXPECT_EQ(filter.currentText(), "All files (*.*)");
        EXPECT_TRUE(comes_to_show(dialog, {"a disk.D64", "b junk.d71", "c tape.T64", "readme"}));
        click(dialog, "Cancel");
    });
    choose("File>Autostart disk/tape image...");
}

// Finds the button by its role, because its text is what is being tested.
bool reads_attach(QDialog& dialog) {
    return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->text() ==
           "&Attach";
}

// Qt's file dialog sets the text of this button anew when a folder is named, so the label is
// checked after each step that could bring "Open" back.
TEST_F(FileDialogs, TheButtonReadsAttachAlsoAfterAFolderIsEntered) {
    std::filesystem::create_directories(scratch_path("media/inner"));
    make_disk("media/inner/disk.d64", {});
    start();
    in_dialog("Attach disk image", [&](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).setDirectory(scratch_path("media").c_str());
        EXPECT_TRUE(comes_to_show(dialog, {"inner"}));
        QLineEdit& name = *dialog.findChild<QLineEdit*>();
        for (const char* typed : {"inner", "inner/"}) {
            name.setText(typed);
            EXPECT_TRUE(reads_attach(dialog)) << typed;
        }
        // Return on a folder's name enters it and leaves the dialog open.
        QTest::keyClick(&name, Qt::Key_Return);
        EXPECT_TRUE(comes_to_show(dialog, {"disk.d64"}));
        EXPECT_TRUE(reads_attach(dialog));
        name.setText("..");
        EXPECT_TRUE(reads_attach(dialog));
        QTest::keyClick(dialog.findChild<QComboBox*>("fileTypeCombo"), Qt::Key_Down);
        EXPECT_TRUE(reads_attach(dialog));
        click(dialog, "Cancel");
    });
    shortcut('8');
}

// The first combo box takes the file name. A refused name leaves the dialog open, so this can be
// called again in the same dialog.
void save_as(QDialog& dialog, const std::string& name) {
    combo_boxes(dialog)[0]->setEditText(name.c_str());
    click(dialog, "OK");
}

TEST_F(FileDialogs, ASnapshotIsSavedUnderItsWholeNameAndLoadedAgain) {
    start();
    // A long name shows that nothing is cut off; the file is later read back under all 200
    // characters plus ".ysf".
    const std::string long_name(200, 'n');
    mem_ram[0xc000] = 1;
    in_dialog("Save snapshot", [&](QDialog& dialog) {
        EXPECT_EQ(checked_buttons(dialog), "");
        // An empty name and a missing folder are each refused with a message. The rejected text
        // stays for correction, and the third name is accepted and closes the dialog.
        save_as(dialog, "");
        save_as(dialog, "no/such/folder");
        EXPECT_EQ(combo_texts(dialog), "no/such/folder");
        save_as(dialog, long_name);
    });
    choose("Snapshot>Save snapshot image");
    EXPECT_THAT(take_messages(),
                ElementsAre("No file name specified.", "Cannot write snapshot file."));

    in_dialog("Save snapshot", [](QDialog& dialog) {
        // The tick is remembered even though the dialog is then cancelled, as the next one shows.
        click(dialog, "Save currently loaded ROM images");
        click(dialog, "Cancel");
    });
    shortcut('S');
    in_dialog("Save snapshot", [](QDialog& dialog) {
        EXPECT_EQ(checked_buttons(dialog), "Save currently loaded ROM images");
        // A name with an extension of its own is kept as it is and gets no ".ysf".
        save_as(dialog, "with.roms");
    });
    shortcut('S');
    // Comparing sizes shows that the option is obeyed and not merely displayed: the ROM images
    // have to add more than 16384 bytes.
    EXPECT_GT(read_file("with.roms").size(), read_file(long_name + ".ysf").size() + 0x4000);

    // The byte differs from the saved one, so only a real load can bring back the 1.
    mem_ram[0xc000] = 2;
    pick_file("Load snapshot image", scratch_path(long_name + ".ysf"));
    choose("Snapshot>Load snapshot image...");
    EXPECT_EQ(mem_ram[0xc000], 1);

    pick_file("Load snapshot image", write_text("junk.ysf", "junk"));
    shortcut('L');
    EXPECT_THAT(take_messages(), ElementsAre("Cannot read snapshot image"));
}

} // namespace

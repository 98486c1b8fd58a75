// What the dialogs have in common. As everywhere in the toolkit, a new widget belongs to the layout
// that it is added to.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QPushButton;

/// Returns a button that leaves the Enter key to OK.
QPushButton* new_button(const char* text, const std::function<void()>& action);

/// Returns a check box that shows a setting and toggles it at each click.
QCheckBox* new_toggle_box(const char* text, const std::string& setting);

/// Returns a box in which a file name of any length can be edited.
QComboBox* new_file_name_box(const std::string& name);

/// Makes a widget at least as large as a size in dialog units, which are a quarter of a character
/// wide and an eighth of one high. It stays larger if its finished layout needs that.
void set_least_size(QWidget& widget, int width, int height);

/// A modal dialog of one column of controls, with OK and Cancel below them.
class dialog_t : public QDialog {
public:
    /// The least size is in dialog units.
    explicit dialog_t(const QString& title, QSize least_size = {0, 0});

    QVBoxLayout& column() { return column_; }

    /// Leaves OK as the only button.
    void omit_cancel() { buttons_ = QDialogButtonBox::Ok; }

    /// Shows the dialog, and returns whether it ended with OK. OK first calls `apply`, if there is
    /// one, which keeps the dialog open by returning false.
    bool run(const std::function<bool()>& apply = {});

private:
    QVBoxLayout column_{this};
    QSize least_size_;
    QDialogButtonBox::StandardButtons buttons_ = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
};

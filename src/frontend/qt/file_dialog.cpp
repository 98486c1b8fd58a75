#include "frontend/qt/file_dialog.h"

#include "frontend/dialogs.h"
#include "frontend/qt/desktop.h"
#include "frontend/qt/dialog.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The toolkit wants a filter's patterns in a last pair of brackets, which it can be told to hide.
QStringList name_filters(const file_filter_t& filter) {
    QStringList filters;
    for (const QString description : filter) {
        QString patterns = description.mid(description.lastIndexOf('('));
        filters << description + ' ' + patterns.replace(';', ' ');
    }
    return filters << "All files (*.*) (*)";
}

QItemSelectionModel* file_list_selection(QFileDialog& dialog) {
    return dialog.findChild<QListView*>("listView")->selectionModel();
}

void show_listing(QListWidget& list, ui_preview_func_t preview, const QString& path) {
    list.clear();
    if (!QFileInfo(path).isFile())
        return;
    if (const std::optional<std::string> listing = preview(to_file_name(path)))
        list.addItems(QString::fromLatin1(listing->c_str()).split('\n', Qt::SkipEmptyParts));
}

// The toolkit names the button "Open" while a folder is typed or selected, and Return then enters
// the folder. These connections come after the toolkit's own, so the name is put back at once.
void keep_attach_label(QFileDialog& dialog) {
    QPushButton* accept = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
    const auto relabel = [accept] { accept->setText("&Attach"); };
    QObject::connect(dialog.findChild<QLineEdit*>(), &QLineEdit::textChanged, accept, relabel);
    QObject::connect(&dialog, &QFileDialog::currentChanged, accept, relabel);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, accept, relabel);
    QObject::connect(&dialog, &QFileDialog::filterSelected, accept, relabel);
    QObject::connect(file_list_selection(dialog), &QItemSelectionModel::selectionChanged, accept,
                     relabel);
}

void add_preview(QFileDialog& dialog, ui_preview_func_t preview) {
    auto* list = new QListWidget;
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    set_least_size(*list, 148, 90);
    QObject::connect(&dialog, &QFileDialog::currentChanged, list,
                     [=](const QString& path) { show_listing(*list, preview, path); });
    // A name that is typed selects its file without that signal.
    QObject::connect(dialog.findChild<QLineEdit*>(), &QLineEdit::textChanged, list, [=, &dialog] {
        show_listing(*list, preview, dialog.selectedFiles().value(0));
    });
    QObject::connect(&dialog, &QFileDialog::directoryEntered, list, &QListWidget::clear);

    auto* panel = new QGroupBox("Image Contents ");
    (new QVBoxLayout(panel))->addWidget(list);
    auto* grid = static_cast<QGridLayout*>(dialog.layout());
    grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);

    dialog.setLabelText(QFileDialog::Accept, "&Attach");
    keep_attach_label(dialog);
    dialog.resize(dialog.sizeHint());
}

// The desktop's own dialog has no room for a preview and may not ignore case.
void use_toolkit_dialog(QFileDialog& dialog, QFileDialog::FileMode mode) {
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(mode);
    dialog.setViewMode(QFileDialog::List);
}

std::optional<std::string> run(QFileDialog& dialog) {
    if (desktop_run_dialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    return to_file_name(dialog.selectedFiles().value(0));
}

} // namespace

std::optional<std::string> ui_select_file(const char* title, const file_filter_t& filter,
                                          ui_preview_func_t preview) {
    QFileDialog dialog(desktop_dialog_parent(), title);
    use_toolkit_dialog(dialog, QFileDialog::ExistingFile);
    dialog.setNameFilters(name_filters(filter));
    if (preview)
        add_preview(dialog, preview);
    return run(dialog);
}

std::optional<std::string> ui_select_folder(const char* title) {
    QFileDialog dialog(desktop_dialog_parent(), title);
    use_toolkit_dialog(dialog, QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return run(dialog);
}

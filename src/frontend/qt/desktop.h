// What the dialogs share of the running toolkit.
#pragma once

#include <QString>

#include <string>

class QDialog;
class QWidget;

/// Tells whether the toolkit has been started.
bool desktop_is_running();

/// Gives the keyboard back to the machine's window, unless a menu or dialog is still open there.
void desktop_return_keyboard();

/// Returns the window that a new dialog belongs to: the dialog in use, else the main window if
/// there is one.
QWidget* desktop_dialog_parent();

/// Shows a dialog until it ends and returns its result. The emulation stands still meanwhile, and
/// a signal that is to end the program cancels the dialog.
int desktop_run_dialog(QDialog& dialog);

/// Convert between the toolkit's texts and the host's file names.
QString from_file_name(const std::string& name);
std::string to_file_name(const QString& text);

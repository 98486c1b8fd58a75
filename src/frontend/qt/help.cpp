// The Help menu: the help page and the About box.

#include "frontend/dialogs.h"
#include "frontend/qt/desktop.h"
#include "frontend/qt/dialog.h"

#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

namespace {

// Shown as rich text, where the line ends in this string count only as spaces. A line breaks just
// where a tag says so.
constexpr const char* about_text = R"(
<h2>YARL</h2>
<p>A cycle-exact Commodore 64 emulator<br>
Release 1.1</p>
<p>Written by the YARL developers.<br>
This program comes without any warranty.<br>
Keep copies of the disks and tapes you care for.</p>
<p>Commodore's ROM images are not included.<br>
Put your own into the folders C64 and DRIVES;<br>
until then the machine starts on free ROMs.</p>
<p>The window is made with Qt.<br>
Sound and game controllers are served by SDL.<br>
All trademarks belong to their owners.</p>)";

} // namespace

// `fromLocalFile` takes the path literally, so a `#` or `%` in a file name stays part of the name
// and is not read as URL syntax.
void ui_open_document(const std::string& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(from_file_name(path)));
}

void ui_about_dialog() {
    dialog_t dialog("About YARL", {195, 137});
    dialog.omit_cancel();
    auto* text = new QLabel(about_text);
    text->setTextFormat(Qt::RichText);
    text->setAlignment(Qt::AlignCenter);
    dialog.column().addWidget(text);
    // The result is of no interest here, since the box has nothing to write.
    dialog.run();
}

#include "frontend/qt/menu_bar.h"

#include "frontend/menu.h"

#include <QMenuBar>

namespace {

void add_command(QMenu& menu, const menu_item_t& item) {
    QAction* action = menu.addAction(item.text);
    QObject::connect(action, &QAction::triggered, item.command);
    if (item.is_checked) {
        action->setCheckable(true);
        QObject::connect(&menu, &QMenu::aboutToShow,
                         [action, &item] { action->setChecked(item.is_checked()); });
    }
}

void fill(QMenu& menu, const std::vector<menu_item_t>& items) {
    for (const menu_item_t& item : items) {
        if (item.command)
            add_command(menu, item);
        else if (item.items.empty())
            menu.addSeparator();
        else
            fill(*menu.addMenu(item.text), item.items);
    }
}

} // namespace

void menu_bar_fill(QMenuBar& bar) {
    for (const menu_item_t& item : menu_table())
        fill(*bar.addMenu(item.text), item.items);
}

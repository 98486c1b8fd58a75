#include "frontend/qt/menu_bar.h"

#include "frontend/menu.h"

#include <QActionGroup>
#include <QMenuBar>

namespace {

QAction* add_command(QMenu& menu, const menu_item_t& item) {
    QAction* action = menu.addAction(item.text);
    QObject::connect(action, &QAction::triggered, item.command);
    if (item.is_checked) {
        action->setCheckable(true);
        QObject::connect(&menu, &QMenu::aboutToShow,
                         [action, &item] { action->setChecked(item.is_checked()); });
    }
    return action;
}

// In an exclusive group the style draws the mark of a choice of one. The group still lets the
// marks be taken away, for a setting that none of the choices has.
void fill_choices(QMenu& menu, const std::vector<menu_item_t>& items) {
    auto* group = new QActionGroup(&menu);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (const menu_item_t& item : items)
        group->addAction(add_command(menu, item));
}

void fill(QMenu& menu, const std::vector<menu_item_t>& items) {
    for (const menu_item_t& item : items) {
        if (item.command)
            add_command(menu, item);
        else if (item.items.empty())
            menu.addSeparator();
        else if (item.is_choice_of_one)
            fill_choices(*menu.addMenu(item.text), item.items);
        else
            fill(*menu.addMenu(item.text), item.items);
    }
}

} // namespace

void menu_bar_fill(QMenuBar& bar) {
    for (const menu_item_t& item : menu_table())
        fill(*bar.addMenu(item.text), item.items);
}

// The menu table as the toolkit's menu bar.
#pragma once

class QMenuBar;

/// Fills the bar with `menu_table`. Check marks are read from the settings whenever a menu opens.
void menu_bar_fill(QMenuBar& bar);

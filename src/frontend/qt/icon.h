// The program's icon.
#pragma once

class QIcon;

QIcon icon_create();

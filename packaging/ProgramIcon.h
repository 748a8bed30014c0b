#pragma once

// The program's own icon, the one the menu entry shows, for the window.

#include <QIcon>

QIcon ProgramIcon();

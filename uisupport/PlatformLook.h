#pragma once

// What the platform needs so that the window costs, looks and behaves the same
// everywhere; the build takes the platform's own file (LinuxLook.cpp, WindowsLook.cpp).

class QApplication;
class QString;

// Before the application object exists: defaults that only Qt's platform back end
// reads, set in the environment. The operator's own settings are kept.
void PreparePlatform();

// Once the application object and its style exist.
void SettlePlatform(QApplication& application);

// Where Qt's own translations are: Qt's installation on Linux, inside the program on
// Windows, where no Qt is installed.
QString QtTranslationsFolder();

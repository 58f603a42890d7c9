#pragma once

class MainWindow;

// Installs the services of the libraries above the runtime into the service locator and the
// start-up hooks (AppController and sStartupHooks). Called first thing in main.
void installServices();

// The graphical run before its event loop: builds the main window's content and shows it. On a
// platform without a GPU ("offscreen", "minimal") Qt Quick renders in software unless
// QT_QUICK_BACKEND chooses otherwise.
void setupAndShowMainWindow(MainWindow* window);

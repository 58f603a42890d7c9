#pragma once

// Installs the services of the libraries above the runtime into the service locator and the
// start-up hooks (AppController and sStartupHooks). Called first thing in main.
void installServices();

#pragma once

// Registers the panels of the device pages with the control factory (the
// layouts name them by class). Registering again does nothing new.
void RegisterPagePanels();

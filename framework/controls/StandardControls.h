#pragma once

// Registers the creators of every skinned control type with the window's
// control factory, so that SkinWindow::AddControl can make them. Programs
// call it once before they build windows; calling it again does no harm.
void RegisterStandardControls();

// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program's start-up, split so that tests can run it without the message loop.
#include <memory>
#include <vector>

class QWidget;

// The start-up holds the three windows: they live as long as it does and go, in the
// reverse of their creation, before the application object (which outlives it).
class StartUp {
public:
    StartUp() = default;
    StartUp(const StartUp &) = delete;
    StartUp &operator=(const StartUp &) = delete;
    // Destroys the windows, the about box first; the references to them and the main
    // window become null.
    ~StartUp();

    // Sets the title and the icon and creates the three windows in their fixed order:
    // Form1 (the main window), Form2, AboutBox. Needs the application object.
    void CreateWindows();

private:
    std::vector<std::unique_ptr<QWidget>> Windows; // in the order of creation
};

// The whole program on an existing application object: the windows, then the
// message loop showing the main window. Returns the exit code, always 0; a
// start-up failure is reported first.
int RunProgram();

// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The desktop's keyboard conventions for the program's windows.
class QWidget;

namespace Keyboard {

// Enter or Return presses the focused push button of form (no button becomes a
// default button); F10 opens form's menu bar.
void Conventions(QWidget *form);

} // namespace Keyboard

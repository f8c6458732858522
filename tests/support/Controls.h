// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Reaching a window's controls as a learner's clicks do: by their designer names.
#include <QWidget>
#include <QtGlobal>

// A control of a window, by its designer name; a missing one ends the test run.
template <class T>
T *Child(QWidget *window, const char *name)
{
    T *child = window->findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("no control %s", name);
    return child;
}

// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Says a short text through the desktop's screen reader without showing anything.
// Orca (43) leaves a label's new text, a status bar, an alert and a value change
// unsaid unless they have the focus, and Qt 6.4 has no announcement event; what it
// does speak, once, is a widget with the role of a notification as it shows:
// "notification <its name>". An Announcer is such a widget: a 1 x 1 child of a
// window that paints nothing, takes no focus and lets the mouse through; each
// Announce shows it again under a new name. While its window is not active (a
// dialog has just closed) the text waits for the window to become active again:
// said before, the screen reader's own words about the window it returns to and
// its focused button would cut it off.
#include <QString>
#include <QWidget>

class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget *window);

    void Announce(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *) override {}

private:
    bool Pending = false;
    void Say();
};

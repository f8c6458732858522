// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>

namespace {

QAccessibleInterface *NotificationRole(const QString &, QObject *object)
{
    // Only an Announcer gets the notification role; null leaves other objects to other factories.
    if (auto *announcer = qobject_cast<Announcer *>(object))
        return new QAccessibleWidget(announcer, QAccessible::Notification);
    return nullptr;
}

} // namespace

Announcer::Announcer(QWidget *window) : QWidget(window)
{
    // Installed once for the process, however many announcers are made.
    static const bool factory = [] {
        QAccessible::installFactory(NotificationRole);
        return true;
    }();
    Q_UNUSED(factory);
    setObjectName(QStringLiteral("Announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 1, 1);
    hide();
    // The window's events pass through eventFilter so a held announcement can be said on
    // activation.
    window->installEventFilter(this);
}

void Announcer::Announce(const QString &text)
{
    hide();
    setAccessibleName(text);
    // While the window is inactive the text is held for the next activation.
    Pending = !window()->isActiveWindow();
    if (!Pending)
        Say();
}

bool Announcer::eventFilter(QObject *watched, QEvent *event)
{
    // Once the activation has moved the focus, which the screen reader speaks first.
    if (Pending && watched == window() && event->type() == QEvent::WindowActivate) {
        // Queued to run after the activation's own events; Pending and activity are checked again,
        // since either may have changed meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (Pending && window()->isActiveWindow()) {
                    Pending = false;
                    Say();
                }
            },
            Qt::QueuedConnection);
    }
    return false;
}

void Announcer::Say()
{
    // A screen reader speaks the notification as it shows.
    hide();
    // Hiding first makes each announcement a fresh show, even when already visible.
    show();
}

// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AutoSize.h"

#include <QLabel>

void AutoSize::SetCaption(QLabel *label, const QString &text, TRoom room)
{
    label->setText(text);
    int wanted = label->sizeHint().width();
    // Room to the parent's inner edge: with the contents rectangle ending at x 199 and the label
    // at x 150, the label gets at most 50 pixels.
    if (room == TRoom::ParentEdge)
        wanted = qMin(wanted, label->parentWidget()->contentsRect().right() + 1 - label->x());
    label->resize(qMax(label->minimumWidth(), wanted), label->height());
}

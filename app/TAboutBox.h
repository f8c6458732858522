// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The about box: name, version, icon and the help text from "help.txt".
#include "ui_AboutBox.h"

#include <QDialog>

class TAboutBox : public QDialog, private Ui::TAboutBox {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);

    void OKButtonClick(QObject *Sender);
    void FormCreate(QObject *Sender);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool Shown = false;
};

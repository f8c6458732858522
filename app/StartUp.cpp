// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StartUp.h"

#include "Application.h"
#include "Desktop.h"
#include "Keyboard.h"
#include "ProgramImages.h"
#include "Windows.h"

#include <QIcon>

StartUp::~StartUp()
{
    while (!Windows.empty()) {
        QWidget *window = Windows.back().get();
        for (QWidget **reference : {&Form1, &Form2, &AboutBox})
            if (*reference == window)
                *reference = nullptr;
        if (Application::MainForm() == window)
            Application::SetMainForm(nullptr);
        Windows.pop_back();
    }
}

void StartUp::CreateWindows()
{
    Application::SetTitle(QStringLiteral("Tavi"));
    QApplication::setWindowIcon(QIcon(ProgramImages::Icon()));
    // Docks and Wayland compositors find the menu entry, its name and icon by this.
    QGuiApplication::setDesktopFileName(QStringLiteral("tavi"));
    // All three windows belong to the application, none to another window, so any
    // may lie above the others; the quiz window carries the one taskbar entry.
    Windows.reserve(3);
    Windows.push_back(Application::CreateForm<TForm1>(Form1));
    Windows.push_back(Application::CreateForm<TForm2>(Form2));
    Windows.push_back(Application::CreateForm<TAboutBox>(AboutBox));
    Desktop::ModalsReturnToTheirWindows();
    Desktop::MainWindow(Form1, Application::Title());
    Desktop::SecondaryWindow(Form2);
    Desktop::SecondaryWindow(AboutBox);
    for (QWidget *form : {Form1, Form2}) {
        Desktop::KeepOnScreen(form);
        Keyboard::Conventions(form);
    }
}

int RunProgram()
{
    // Outside the guard, so that the windows made before a start-up failure stay
    // while its report shows.
    StartUp program;
    try {
        program.CreateWindows();
        Form1->show();
        QApplication::exec();
    } catch (...) {
        Application::HandleCurrentException();
    }
    return 0;
}

// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Application.h"

#include "DesignFonts.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "Forms.h"
#include "ProgramImages.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>
#include <QWidget>
#include <csignal>
#include <new>

namespace {
QString g_title;
QWidget *g_mainForm = nullptr;
} // namespace

void Application::SetTitle(const QString &title)
{
    g_title = title;
}

QString Application::Title()
{
    return g_title;
}

QWidget *Application::MainForm()
{
    return g_mainForm;
}

void Application::SetMainForm(QWidget *form)
{
    g_mainForm = form;
    if (form)
        Forms::EndProgramOnClose(form);
}

void Application::ShowErrorReport(const QString &message)
{
    TMessageBoxRequest request;
    request.Owner = nullptr;
    request.Text = message + QLatin1Char('.');
    request.Caption = Title();
    request.Buttons = TMsgButtons::Ok;
    request.Icon = TMsgIcon::Stop;
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    Dialogs().MessageBox(request);
}

void Application::HandleCurrentException()
{
    try {
        throw;
    } catch (const EAbort &) {
    } catch (const Exception &e) {
        ShowErrorReport(e.Message());
    } catch (const std::bad_alloc &) {
        ShowErrorReport(EOutOfMemory().Message());
    } catch (const std::exception &e) {
        ShowErrorReport(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowErrorReport(QString());
    }
}

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Under a file size limit a write past it would end the program with SIGXFSZ,
    // and every unsaved change with it; ignored, the write comes up short and the
    // save reports it like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // Qt's own Japanese texts for message box and file dialog buttons.
    auto *qtbase = new QTranslator(this);
    if (qtbase->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtbase);
    DesignFonts::InstallSubstitutes();
    // The program's start-up tricks, here and nowhere else, each with what it saved
    // as measured (Xvfb or offscreen, on a shared machine).
    // Qt's file dialog keeps its history and layout in the user's Qt settings and
    // writes them as it closes; the program keeps no state between runs, so they go
    // nowhere: about 2 ms a dialog, and no settings file.
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    // The menu bars' extension button icons load when first drawn, not while the
    // windows are made: 8 libraries not loaded, 3-4 ms of a 50 ms start-up.
    ProgramImages::DeferExtensionIcons();
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Application::HandleCurrentException();
        return true;
    }
}

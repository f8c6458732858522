// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TAboutBox.h"

#include "Application.h"
#include "Desktop.h"
#include "DesignFonts.h"
#include "Forms.h"
#include "HelpText.h"
#include "InstalledData.h"
#include "ProgramImages.h"

#include <QKeyEvent>
#include <QPixmap>
#include <QTextDocument>

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent)
{
    DesignFonts::PrepareForm(this);
    setupUi(this);
    DesignFonts::Apply(this);
    ProgramIcon->setPixmap(ProgramImages::Icon());
    // A dialog frame: no icon of its own in the title bar.
    QPixmap none(16, 16);
    none.fill(Qt::transparent);
    setWindowIcon(QIcon(none));
    Application::Wire(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
}

void TAboutBox::FormCreate(QObject *)
{
    const QString path = HelpText::Path(InstalledData::File(HelpText::FileName()));
    // Straight into the document: the text is laid out when the box first shows,
    // not while the program starts.
    Memo1->document()->setPlainText(HelpText::Read(path));
}

void TAboutBox::OKButtonClick(QObject *)
{
    Forms::Hide(this);
    Forms::Show(Form1);
}

void TAboutBox::keyPressEvent(QKeyEvent *event)
{
    // Only OK, the close box, the window menu and Alt+F4 hide the box: Escape, which
    // a dialog takes for Cancel, does nothing.
    if (event->matches(QKeySequence::Cancel))
        return;
    QDialog::keyPressEvent(event);
}

void TAboutBox::showEvent(QShowEvent *event)
{
    // Centred on the quiz window's screen the first time; afterwards where the
    // learner left it.
    if (!Shown) {
        Shown = true;
        Desktop::CentreOnScreenOf(this, Form1);
        // The text went into the document behind the box's back, which left the
        // cursor after it: the box opens at the top of the help.
        Memo1->moveCursor(QTextCursor::Start);
    }
    QWidget::showEvent(event);
}

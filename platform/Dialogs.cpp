// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace {

// Implements the seam with real Qt dialogs; Dialogs() hands out one static instance of it whenever
// no test seam is set.
class QtDialogs : public DialogSeam {
public:
    TModalResult MessageBox(const TMessageBoxRequest &request) override
    {
        // The box is parented to Owner; without an owner it is made modal to the whole
        // application, as TMessageBoxRequest promises.
        QMessageBox box(request.Owner);
        box.setTextFormat(Qt::PlainText);
        box.setText(request.Text);
        box.setWindowTitle(request.Caption);
        // Only Stop gets an icon; None maps to no icon at all.
        box.setIcon(request.Icon == TMsgIcon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon);
        if (!request.Owner)
            box.setWindowModality(Qt::ApplicationModal);
        struct Choice {
            QMessageBox::StandardButton Button;
            TModalResult Result;
        };
        // The order of choices carries meaning: the first is the default button and the last is
        // the escape button. YesNoCancel defaults to Yes and escapes to Cancel, RetryCancel
        // defaults to Retry and escapes to Cancel, and Ok is both.
        QList<Choice> choices;
        switch (request.Buttons) {
        case TMsgButtons::Ok:
            choices = {{QMessageBox::Ok, TModalResult::Ok}};
            break;
        case TMsgButtons::RetryCancel:
            choices = {{QMessageBox::Retry, TModalResult::Retry}, {QMessageBox::Cancel, TModalResult::Cancel}};
            break;
        case TMsgButtons::YesNoCancel:
            choices = {{QMessageBox::Yes, TModalResult::Yes},
                       {QMessageBox::No, TModalResult::No},
                       {QMessageBox::Cancel, TModalResult::Cancel}};
            break;
        }
        // The buttons are OR-ed into one flag set, because Qt takes the standard buttons together.
        QMessageBox::StandardButtons set;
        for (const Choice &c : choices)
            set |= c.Button;
        box.setStandardButtons(set);
        box.setDefaultButton(choices.first().Button);
        // Closing the box by its title bar answers Cancel where there is one.
        box.setEscapeButton(choices.last().Button);
        box.exec();
        // The pressed button is mapped back through choices, so the result is always one of the
        // answers offered.
        const auto pressed = box.standardButton(box.clickedButton());
        for (const Choice &c : choices)
            if (c.Button == pressed)
                return c.Result;
        // This is reached only when the click matched no choice, e.g. a null clicked button: an Ok
        // box answers Ok and every other box answers Cancel.
        return request.Buttons == TMsgButtons::Ok ? TModalResult::Ok : TModalResult::Cancel;
    }

    // The settings come from SetUpFileDialog, the same function tests read. Cancelling, or
    // confirming with no file, returns false and leaves dialog untouched.
    bool RunFileDialog(TFileDialog &dialog, QWidget *owner) override
    {
        QFileDialog fd(owner);
        SetUpFileDialog(fd, dialog);
        if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty())
            return false;
        // QFileDialog returns full paths, so FileName becomes absolute after a confirmed run.
        dialog.FileName = fd.selectedFiles().first();
        // A result of 0 means no filter matched; FilterIndex then keeps its earlier value.
        if (const int index = ChosenFilterIndex(fd))
            dialog.FilterIndex = index;
        return true;
    }
};

// "desc|pattern|desc|pattern" -> Qt's "desc (pattern)" filters, of which the dialog
// shows only the descriptions, exactly as written.
QStringList NameFilters(const QString &filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // The parts are read in description/pattern pairs, and a trailing description with no pattern
    // is dropped. "Data|*.dat|Text|*.txt" gives "Data (*.dat)" and "Text (*.txt)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts.at(i + 1);
        // Several patterns are written "*.a;*.b", while Qt separates them by spaces: "*.a *.b".
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "*.*" means every file, also one without a dot in its name.
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
        out << parts.at(i) + QLatin1String(" (") + pattern + QLatin1Char(')');
    }
    return out;
}

// The seam set by SetDialogs is not owned; null means Qt's dialogs are used.
DialogSeam *g_seam = nullptr;

} // namespace

DialogSeam &Dialogs()
{
    static QtDialogs qt;
    return g_seam ? *g_seam : qt;
}

void SetDialogs(DialogSeam *seam)
{
    g_seam = seam;
}

void SetUpFileDialog(QFileDialog &fd, const TFileDialog &dialog)
{
    // Qt's own dialog is used on every platform, so the label text and filter display set below
    // apply everywhere.
    fd.setOption(QFileDialog::DontUseNativeDialog);
    fd.setOption(QFileDialog::HideNameFilterDetails);
    const bool save = dialog.Kind == TFileDialogKind::Save;
    fd.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The open dialog also returns a name that does not exist: the read then fails.
    fd.setFileMode(QFileDialog::AnyFile);
    if (!save)
        fd.setLabelText(QFileDialog::Accept, QFileDialog::tr("&Open"));
    // Overwrite confirmation is asked only for a save dialog with OverwritePrompt set; an open
    // dialog never asks.
    fd.setOption(QFileDialog::DontConfirmOverwrite, !(save && dialog.OverwritePrompt));
    const QStringList filters = NameFilters(dialog.Filter);
    if (!filters.isEmpty()) {
        fd.setNameFilters(filters);
        // A FilterIndex outside 1..count leaves Qt's own choice, the first filter.
        if (dialog.FilterIndex >= 1 && dialog.FilterIndex <= filters.size())
            fd.selectNameFilter(filters.at(dialog.FilterIndex - 1));
    }
    fd.setDefaultSuffix(dialog.DefaultExt);
    if (!dialog.FileName.isEmpty()) {
        const QFileInfo preset(dialog.FileName);
        // A preset with a directory part, absolute or relative like "words/a.dat", opens in that
        // directory (relative ones resolved against the current directory) with "a.dat" selected.
        // A bare name only selects the file.
        if (preset.isAbsolute() || dialog.FileName.contains(QLatin1Char('/')))
            fd.setDirectory(preset.absolutePath());
        fd.selectFile(preset.fileName());
    }
}

int ChosenFilterIndex(const QFileDialog &fd)
{
    // Qt names the chosen type by the description it shows, or (other versions)
    // by the whole filter "description (pattern)".
    const QString chosen = fd.selectedNameFilter();
    const QStringList filters = fd.nameFilters();
    for (int i = 0; i < filters.size(); ++i) {
        const QString &f = filters.at(i);
        // lastIndexOf finds the final " (", so "Data (*.dat)" compares as "Data". With no " (" the
        // index is -1, and left(-1) yields the whole filter.
        if (f == chosen || f.left(f.lastIndexOf(QLatin1String(" ("))) == chosen)
            return i + 1;
    }
    return 0;
}

// Going through Dialogs() lets a test seam answer in place of the real dialog.
bool TFileDialog::Execute(QWidget *owner)
{
    return Dialogs().RunFileDialog(*this, owner);
}

// The request keeps its default icon, None.
TModalResult MessageDlg(QWidget *owner, const QString &text, const QString &caption, TMsgButtons buttons)
{
    TMessageBoxRequest request;
    request.Owner = owner;
    request.Text = text;
    request.Caption = caption;
    request.Buttons = buttons;
    return Dialogs().MessageBox(request);
}

// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ScriptedDialogs.h"

// Hands this object to SetDialogs; while it lives, the program's message boxes and file dialogs
// come to MessageBox and RunFileDialog below, which answer from Script in the order the steps were
// added.
ScriptedDialogs::ScriptedDialogs()
{
    SetDialogs(this);
}

// Undoes the constructor's SetDialogs, so dialogs opened after the test's seam goes out of scope
// no longer reach a destroyed object.
ScriptedDialogs::~ScriptedDialogs()
{
    SetDialogs(nullptr);
}

// A message-box step has IsFile false; its Confirm and Path are unused.
ScriptedDialogs &ScriptedDialogs::Answer(TModalResult result)
{
    Script.append({false, result, false, QString()});
    return *this;
}

// Choose and Cancel differ only in Confirm; a cancelled step leaves the dialog's preset FileName
// untouched.
ScriptedDialogs &ScriptedDialogs::Choose(const QString &path)
{
    Script.append({true, TModalResult::None, true, path});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::Cancel()
{
    Script.append({true, TModalResult::None, false, QString()});
    return *this;
}

// Boxes, FileDialogs and Errors are cleared, but Script is kept, so answers still pending stay in
// force.
void ScriptedDialogs::ClearRecord()
{
    Boxes.clear();
    FileDialogs.clear();
    Errors.clear();
}

// The request is recorded and OnMessageBox is called before the script is consulted, so the hook
// also sees unscripted boxes. When the next step is a file step, it is left in place for the file
// dialog. The fallback answer is Ok for an Ok-only box and Cancel for any other.
TModalResult ScriptedDialogs::MessageBox(const TMessageBoxRequest &request)
{
    Boxes.append(request);
    if (OnMessageBox)
        OnMessageBox(request);
    if (Script.isEmpty() || Script.first().IsFile) {
        Errors << QStringLiteral("unscripted message box: ") + request.Caption + QLatin1String(": ") + request.Text;
        return request.Buttons == TMsgButtons::Ok ? TModalResult::Ok : TModalResult::Cancel;
    }
    return Script.takeFirst().Result;
}

// The preset is recorded before a confirmed path overwrites it, so FileRun.FileName is what the
// program put in.
bool ScriptedDialogs::RunFileDialog(TFileDialog &dialog, QWidget *owner)
{
    FileDialogs.append({dialog.Kind, owner, dialog.FileName, dialog.Filter, dialog.FilterIndex, dialog.DefaultExt,
                        dialog.OverwritePrompt});
    // A wrong-kind step is not consumed, so a stray dialog does not shift every later answer.
    if (Script.isEmpty() || !Script.first().IsFile) {
        Errors << QStringLiteral("unscripted file dialog");
        return false;
    }
    const Step step = Script.takeFirst();
    if (step.Confirm)
        dialog.FileName = step.Path;
    return step.Confirm;
}

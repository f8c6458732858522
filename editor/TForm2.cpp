// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TForm2.h"

#include "Application.h"
#include "AutoSize.h"
#include "DesignFonts.h"
#include "Exceptions.h"
#include "Forms.h"

namespace {

// Labels size themselves to their caption, as the layout's labels do; the editor's
// show entry numbers only, so nothing holds them at the window's edge.
void SetCaption(QLabel *label, const QString &text)
{
    AutoSize::SetCaption(label, text, AutoSize::TRoom::Unbounded);
}

} // namespace

TForm2::TForm2(QWidget *parent) : QMainWindow(parent)
{
    DesignFonts::PrepareForm(this);
    setupUi(this);
    DesignFonts::Apply(this);
    // Each validator is a child of its box, which deletes it.
    Edit1->setValidator(new OneLineValidator(Edit1));
    Edit2->setValidator(new OneLineValidator(Edit2));

    OpenDialog1.Filter = QStringLiteral("データ(*.dat)|*.dat|すべてのファイル(*.*)|*.*");

    Application::Wire(Open1, &QAction::triggered, this, &TForm2::Open1Click);
    // The Hozo menu command and Button6 run the same save.
    Application::Wire(Hozo, &QAction::triggered, this, &TForm2::Button6Click);
    Application::Wire(Close1, &QAction::triggered, this, &TForm2::Close1Click);
    Application::Wire(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    Application::Wire(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    Application::Wire(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
    Application::Wire(Button4, &QPushButton::clicked, this, &TForm2::Button4Click);
    Application::Wire(Button5, &QPushButton::clicked, this, &TForm2::Button5Click);
    Application::Wire(Button6, &QPushButton::clicked, this, &TForm2::Button6Click);
}

void TForm2::FormCreate(QObject *)
{
    // Every handler below dereferences WordList, so FormCreate must run before any of them.
    WordList = std::make_unique<::WordList>();
}

void TForm2::ShowEntry()
{
    // An entry is two lines, the question at the even Position and the answer after it; each box
    // remembers its line so unchanged text is stored as the same bytes.
    Edit1Text.Show(Edit1, WordList->Get(Position), Encoding);
    Edit2Text.Show(Edit2, WordList->Get(Position + 1), Encoding);
    SetCaption(Label1, QStringLiteral("第 ") + QString::number(EntryNumber + 1) + QStringLiteral(" 問"));
    // The total counts whole pairs: seven lines give 全 3 問.
    SetCaption(Label2, QStringLiteral("全 ") + QString::number(WordList->Count() / 2) + QStringLiteral(" 問"));
}

void TForm2::Open1Click(QObject *)
{
    // Retry after a failed open shows the dialog again with the name last chosen; a cancel leaves
    // the loop.
    for (;;) {
        OpenDialog1.FileName = FileName;
        if (!OpenDialog1.Execute(this))
            break;
        FileName = OpenDialog1.FileName;
        try {
            WordList->LoadFromFile(FileName);
            // The encoding is fixed per load from the file's bytes and used by every later show
            // and store.
            Encoding = WordList->IsUtf8Text() ? TLineEncoding::Utf8 : TLineEncoding::Cp932;
        } catch (const EFOpenError &e) {
            // Only an open failure is caught here; any other exception goes on to the caller.
            if (MessageDlg(this, e.Message(), QStringLiteral("ok"), TMsgButtons::RetryCancel) == TModalResult::Retry)
                continue;
            break;
        }
        Position = 0;
        EntryNumber = 0;
        SetCaption(Label1, QStringLiteral("第 ") + QString::number(1) + QStringLiteral(" 問"));
        Forms::SetCaption(this, QStringLiteral("Sorvik(") + FileName + QLatin1Char(')'));
        ShowEntry();
        break;
    }
    Button1->setEnabled(true);
    Button2->setEnabled(true);
    Button3->setEnabled(true);
    Button4->setEnabled(true);
}

void TForm2::Button2Click(QObject *)
{
    // Steps one pair forward and wraps to the first entry past the end: with six lines, Position 4
    // becomes 6, which is not below 6, so 0.
    Position += 2;
    EntryNumber += 1;
    if (Position >= WordList->Count()) {
        Position = 0;
        EntryNumber = 0;
    }
    ShowEntry();
}

void TForm2::Button1Click(QObject *)
{
    Position -= 2;
    EntryNumber -= 1;
    // Wraps to the last pair: with six lines, Position 0 becomes -2, then 4, and EntryNumber 2.
    if (Position < 0) {
        Position = WordList->Count() - 2;
        EntryNumber = (WordList->Count() - 2) / 2;
    }
    ShowEntry();
}

void TForm2::Button3Click(QObject *)
{
    if (WordList->Count() != 0) {
        // Checked before the confirmation, so nothing is asked about text that would be refused.
        if (RefusedUnstorable(QStringLiteral("追加")))
            return;
        if (MessageDlg(this, LineText::ShownStart(Edit1->text()) + QStringLiteral("を追加します。"),
                       QStringLiteral("追加"), TMsgButtons::YesNoCancel) == TModalResult::Yes) {
            QByteArray question = Edit1Text.NewLine(Edit1->text(), Encoding);
            const QByteArray answer = Edit2Text.NewLine(Edit2->text(), Encoding);
            BoxText::HandOverMark(*WordList, question, Encoding);
            // The new pair goes in front, so it becomes entry 1 and is shown.
            Position = 0;
            EntryNumber = 0;
            WordList->Insert(0, question);
            WordList->Insert(1, answer);
        }
    }
    ShowEntry();
}

void TForm2::Button4Click(QObject *)
{
    if (WordList->Count() != 0) {
        if (RefusedUnstorable(QStringLiteral("変更")))
            return;
        if (MessageDlg(this, LineText::ShownStart(Edit1->text()) + QStringLiteral("に変更します。"),
                       QStringLiteral("変更"), TMsgButtons::YesNoCancel) == TModalResult::Yes) {
            // Line gives back the shown bytes for unchanged text, so a pair saved untouched keeps
            // its duplicate codes and mark.
            WordList->Put(Position, Edit1Text.Line(Edit1->text(), Encoding));
            WordList->Put(Position + 1, Edit2Text.Line(Edit2->text(), Encoding));
        }
    }
    ShowEntry();
}

// A character the file cannot hold is refused before anything changes, and the
// typed text stays for the learner to mend: true when a box named one.
bool TForm2::RefusedUnstorable(const QString &caption)
{
    // Edit1 is asked first, so its character is the one named when both boxes hold one.
    QString bad = Edit1Text.FirstUnstorable(Edit1->text(), Encoding);
    if (bad.isEmpty())
        bad = Edit2Text.FirstUnstorable(Edit2->text(), Encoding);
    if (bad.isEmpty())
        return false;
    MessageDlg(this, BoxText::UnstorableMessage(bad), caption, TMsgButtons::Ok);
    return true;
}

void TForm2::Button5Click(QObject *)
{
    // Only the boxes change, not the list.
    BoxText::Clear(Edit1);
    BoxText::Clear(Edit2);
}

void TForm2::Button6Click(QObject *)
{
    if (WordList->Count() <= 0)
        return;
    SaveDialog1.FileName = FileName;
    SaveDialog1.OverwritePrompt = true;
    if (!SaveDialog1.Execute(this))
        return;
    FileName = SaveDialog1.FileName;
    Forms::SetCaption(this, QStringLiteral("Sorvik(") + FileName + QLatin1Char(')'));
    WordList->SaveToFile(FileName);
}

void TForm2::Close1Click(QObject *)
{
    Forms::Hide(this);
    Forms::Show(Form1);
}

// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TForm1.h"

#include "Application.h"
#include "AutoSize.h"
#include "DesignFonts.h"
#include "Exceptions.h"
#include "Forms.h"

#include <QStringList>

namespace {

// UpdateScore compares Label1's text with Correct, so AnswerClick must set exactly this string for
// a correct answer to be tallied.
const QString Correct = QStringLiteral("正 解！");
const QString Wrong = QStringLiteral("残 念");
const QString BlankVerdict = QStringLiteral("      ");

QString QuestionNumber(int n)
{
    return QStringLiteral("第 ") + QString::number(n) + QStringLiteral(" 問");
}

} // namespace

// Random refers to the caller's source when one is given (e.g. a test's), otherwise to OwnRandom,
// the form's own.
TForm1::TForm1(QWidget *parent, TRandomSource *random) : QMainWindow(parent), Random(random ? *random : OwnRandom)
{
    DesignFonts::PrepareForm(this);
    setupUi(this);
    DesignFonts::Apply(this);
    // A label grows with its text but never shrinks below its designed width.
    for (QLabel *label : {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8})
        label->setMinimumWidth(label->width());
    Speech = new Announcer(this);

    // Both dialogs share the two file types; FilterIndex 1 puts .dat first, and a typed name
    // without an extension gets ".dat".
    const QString filter = QStringLiteral("ﾃﾞｰﾀ(*.dat)|*.dat|ﾃｷｽﾄ(*.txt)|*.txt");
    for (TFileDialog *dialog : {static_cast<TFileDialog *>(&OpenDialog1), static_cast<TFileDialog *>(&SaveDialog1)}) {
        dialog->Filter = filter;
        dialog->FilterIndex = 1;
        dialog->DefaultExt = QStringLiteral("dat");
    }

    // Which handler each event calls. The form's creation runs FormCreate through
    // Application::CreateForm.
    using Application::Wire;
    Wire(Susumeru, &QPushButton::clicked, this, &TForm1::SusumeruClick);
    Wire(Miru, &QPushButton::clicked, this, &TForm1::MiruClick);
    Wire(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    Wire(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    Wire(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    Wire(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    Wire(Sakujo, &QPushButton::clicked, this, &TForm1::SakujoClick);
    Wire(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
    Wire(K4, &QAction::triggered, this, &TForm1::Button6Click);
    Wire(K5, &QAction::triggered, this, &TForm1::K5Click);
    Wire(Yomikomi, &QPushButton::clicked, this, &TForm1::YomikomiClick);
    Wire(Open1, &QAction::triggered, this, &TForm1::YomikomiClick);
    Wire(Hozon, &QPushButton::clicked, this, &TForm1::HozonClick);
    Wire(K2, &QAction::triggered, this, &TForm1::HozonClick);
    Wire(Tojiru, &QPushButton::clicked, this, &TForm1::TojiruClick);
    Wire(Exit1, &QAction::triggered, this, &TForm1::TojiruClick);
    Wire(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    Wire(K3, &QAction::triggered, this, &TForm1::Button5Click);
    Wire(K7, &QAction::triggered, this, &TForm1::K7Click);
}

void TForm1::FormCreate(QObject *)
{
    // Lines come in pairs: the question at an even Position, its answer at Position + 1.
    WordList = std::make_unique<::WordList>();
    Position = 0;
    QuestionCount = 0;
    CorrectCount = 0;
    FileName.clear();
    Random.Randomize();
    SetCaption(Label3, QString());
    SetCaption(Label2, QString());
    SetCaption(Label1, QStringLiteral(" 判 定 "));
    SetCaption(Label4, QStringLiteral("第    問"));
}

void TForm1::ShowQuestion()
{
    ChoiceButtons = {Button1, Button2, Button3, Button4};
    // The slot (1 to 4) whose button gets the correct answer.
    AnswerSlot = static_cast<int>(Random.Next() % 4) + 1;
    FillSlot = AnswerSlot;
    if (WordList->Count() == 0) {
        SetCaption(Label6, QString());
        Button1->setText(QString());
        Button2->setText(QString());
        Button3->setText(QString());
        Button4->setText(QString());
        SetCaption(Label5, QString());
        Forms::SetCaption(this, QStringLiteral("Sorvik"));
        FileName.clear();
        return;
    }
    ShowLine(Label6, WordList->Get(Position));
    ShowLine(Label5, WordList->Get(Position + 1));
    // The answer at Position + 1 goes to AnswerSlot, and the next three answers fill the following
    // slots cyclically. With AnswerSlot 3: slot 3 gets line P+1, slot 4 gets P+3, slot 1 gets P+5
    // and slot 2 gets P+7.
    for (int i = 0; i < 4; ++i) {
        ShowChoice(ChoiceButtons[FillSlot - 1], WordList->Get(Position + 1 + 2 * i));
        FillSlot = FillSlot + 1;
        if (FillSlot > 4)
            FillSlot = 1;
    }
}

// Called on each advance: counts the question just left if its verdict was correct, then blanks
// the verdict so it cannot be counted again.
void TForm1::UpdateScore()
{
    // The verdict still showing decides whether the question counts as correct.
    if (Label1->text() == Correct)
        CorrectCount = CorrectCount + 1;
    SetCaption(Label3, QString::number(QuestionCount));
    SetCaption(Label2, QString::number(CorrectCount));
    SetCaption(Label1, BlankVerdict);
}

void TForm1::AnswerClick(int k)
{
    // The clicked button stays enabled and the other three are disabled; clicking it again repeats
    // the same verdict.
    if (AnswerSlot == k) {
        SetCaption(Label1, Correct);
    } else {
        SetCaption(Label1, Wrong);
        Label5->setVisible(true);
    }
    const std::array<QPushButton *, 4> buttons = {Button1, Button2, Button3, Button4};
    for (int slot = 1; slot <= 4; ++slot)
        if (slot != k)
            buttons[slot - 1]->setEnabled(false);
    // A correct answer announces only the verdict; a wrong one adds the revealed answer.
    Speech->Announce(AnswerSlot == k ? Label1->text() : Label1->text() + QLatin1Char(' ') + Label5->text());
}

void TForm1::Button1Click(QObject *)
{
    AnswerClick(1);
}

void TForm1::Button2Click(QObject *)
{
    AnswerClick(2);
}

void TForm1::Button3Click(QObject *)
{
    AnswerClick(3);
}

void TForm1::Button4Click(QObject *)
{
    AnswerClick(4);
}

// Reveals the answer without a verdict, so UpdateScore tallies nothing for this question.
void TForm1::MiruClick(QObject *)
{
    Label5->setVisible(true);
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    Button3->setEnabled(false);
    Button4->setEnabled(false);
    Speech->Announce(Label5->text());
}

void TForm1::SusumeruClick(QObject *)
{
    Label5->setVisible(false);
    // Trace with 10 lines: advancing to Position 2 continues, since 2 < 4, while advancing to
    // Position 4 ends the run, since 4 is not below 4.
    Position = Position + 2;
    if (Position < WordList->Count() - 6) {
        // QuestionCount counts the questions already left, so the next one shown is QuestionCount
        // + 2. From the start (0), the label shows question 2 and the tally shows 1.
        SetCaption(Label4, QuestionNumber(QuestionCount + 2));
        QuestionCount = QuestionCount + 1;
        UpdateScore();
        EnableAnswerButtons();
        ShowQuestion();
        AnnounceQuestion();
    } else {
        SetCaption(Label6, QStringLiteral("終了"));
        Button1->setText(QString());
        Button2->setText(QString());
        Button3->setText(QString());
        Button4->setText(QString());
        SetCaption(Label5, QString());
        QuestionCount = QuestionCount + 1;
        UpdateScore();
        Speech->Announce(QStringList{Label6->text(), Label7->text(), Label2->text(), Label8->text(), Label3->text()}
                             .join(QLatin1Char(' ')));
        // Not shown: they make the next advance start a new run at the first entry.
        QuestionCount = -1;
        CorrectCount = 0;
        // The next advance makes Position 0, labels question 1 and leaves QuestionCount at 0. The
        // verdict was blanked, so nothing is tallied twice.
        Position = -2;
    }
}

// Restarts the run at the first entry with zeroed counts, keeping the list and the random state.
void TForm1::K5Click(QObject *)
{
    Position = 0;
    EnableAnswerButtons();
    QuestionCount = 0;
    CorrectCount = 0;
    SetCaption(Label4, QStringLiteral("第 １ 問"));
    SetCaption(Label3, QStringLiteral("0"));
    SetCaption(Label2, QStringLiteral("0"));
    ShowQuestion();
    AnnounceQuestion();
}

void TForm1::SakujoClick(QObject *)
{
    if (WordList->Count() == 0)
        return;
    // At the end of a run Position is -2: this read fails before anything changes.
    const QString message = ToCaption(WordList->Get(Position)) + QStringLiteral(" を末尾に移動します。");
    // Only Yes moves the entry and counts the question. No or Cancel redraws the same question
    // with freshly drawn slots.
    if (MessageDlg(this, message, QStringLiteral("移動"), TMsgButtons::YesNoCancel) == TModalResult::Yes) {
        WordList->MoveEntryToEnd(Position);
        SetCaption(Label4, QuestionNumber(QuestionCount + 2));
        QuestionCount = QuestionCount + 1;
        UpdateScore();
    }
    EnableAnswerButtons();
    Label5->setVisible(false);
    // Position is not advanced: ShowQuestion shows whatever the list now holds there.
    ShowQuestion();
    AnnounceQuestion();
}

// Swapping happens only for a non-empty list. The run restarts at the first entry, but the counts
// and their labels are kept.
void TForm1::Button6Click(QObject *)
{
    if (WordList->Count() > 0)
        WordList->SwapQuestionsAndAnswers();
    Position = 0;
    EnableAnswerButtons();
    Label5->setVisible(false);
    ShowQuestion();
    AnnounceQuestion();
}

void TForm1::ResetAfterLoading()
{
    Position = 0;
    QuestionCount = 0;
    CorrectCount = 0;
    Random.Randomize();
    SetCaption(Label4, QuestionNumber(QuestionCount + 1));
    Label5->setVisible(false);
    SetCaption(Label3, QStringLiteral("0"));
    SetCaption(Label2, QStringLiteral("0"));
    // The previous list's verdict is dropped without being tallied.
    SetCaption(Label1, BlankVerdict);
    Forms::SetCaption(this, QStringLiteral("Sorvik(") + FileName + QStringLiteral(")"));
    ShowQuestion();
}

void TForm1::YomikomiClick(QObject *)
{
    for (;;) {
        // The dialog is preset with the last name, which includes a name that just failed to load,
        // so Retry reopens on it.
        OpenDialog1.FileName = FileName;
        if (!OpenDialog1.Execute(this))
            break;
        FileName = OpenDialog1.FileName;
        try {
            WordList->LoadFromFile(FileName);
            // The encoding is updated only after a successful load, for later decoding of
            // captions.
            Encoding = WordList->IsUtf8Text() ? TLineEncoding::Utf8 : TLineEncoding::Cp932;
        } catch (const EFOpenError &e) {
            if (MessageDlg(this, e.Message(), QStringLiteral("ok"), TMsgButtons::RetryCancel) == TModalResult::Retry)
                continue;
            break;
        }
        ResetAfterLoading();
        AnnounceQuestion();
        break;
    }
    // Runs on every exit from the loop, loaded or not.
    EnableAnswerButtons();
}

void TForm1::HozonClick(QObject *)
{
    // An empty list is never saved; no dialog appears.
    if (WordList->Count() == 0)
        return;
    SaveDialog1.FileName = FileName;
    // Set before each run, so saving over an existing file always asks first.
    SaveDialog1.OverwritePrompt = true;
    if (!SaveDialog1.Execute(this))
        return;
    FileName = SaveDialog1.FileName;
    Forms::SetCaption(this, QStringLiteral("Sorvik(") + FileName + QStringLiteral(")"));
    WordList->SaveToFile(FileName);
}

void TForm1::TojiruClick(QObject *)
{
    Forms::Close(this);
}

void TForm1::Button5Click(QObject *)
{
    Forms::Show(Form2);
}

void TForm1::K7Click(QObject *)
{
    Forms::Show(AboutBox);
}

void TForm1::AnnounceQuestion()
{
    // trimmed() drops the separating space when the question label is empty, e.g. for an empty
    // list.
    Speech->Announce((Label4->text() + QLatin1Char(' ') + Label6->text()).trimmed());
}

void TForm1::EnableAnswerButtons()
{
    Button1->setEnabled(true);
    Button2->setEnabled(true);
    Button3->setEnabled(true);
    Button4->setEnabled(true);
}

QString TForm1::ToCaption(const QByteArray &line) const
{
    // A caption shows a few dozen characters before its edge; laying out a huge
    // line whole would stall the window for seconds, so only its start is decoded.
    return LineText::DecodeShownStart(line, Encoding);
}

void TForm1::ShowLine(QLabel *label, const QByteArray &line) const
{
    SetCaption(label, ToCaption(line));
}

void TForm1::ShowChoice(QPushButton *button, const QByteArray &line) const
{
    // A button reads '&' as a mnemonic; the learner's words are shown as written.
    button->setText(ToCaption(line).replace(QLatin1Char('&'), QLatin1String("&&")));
}

void TForm1::SetCaption(QLabel *label, const QString &text)
{
    // A question or answer may be far wider than the window: it is cut off at the
    // edge of the label's parent, whose frame stays visible.
    AutoSize::SetCaption(label, text, AutoSize::TRoom::ParentEdge);
}


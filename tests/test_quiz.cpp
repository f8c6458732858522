// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The quiz window: its engine (questions, judging, tallying, runs, memorised, swap,
// the reset after loading, index errors) and the window around it (layout, menu,
// load and save, wiring), driven on the real window with scripted dialogs.
#include "Announcer.h"
#include "Application.h"
#include "Cp932.h"
#include "Forms.h"
#include "ScriptedDialogs.h"
#include "TForm1.h"
#include "TestMain.h"

#include <QAccessible>
#include <QEvent>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <ctime>
#include <memory>

namespace {

// Drives the quiz window through its real buttons and menu actions, with ScriptedDialogs answering
// each file dialog and message box from a queue and recording what was asked. Each test gets a
// fresh TForm1 from init that draws from the fixture's own TRandomSource, so a test can reseed it
// and know which slot the next question puts its answer on. AnswerSlotOf reads that slot back from
// what the buttons show. Word lists are written as CR LF files into a temporary folder and loaded
// through the load button. Cleanup fails a test that left a queued answer unused or whose seam
// recorded errors.
const QString Correct = QStringLiteral("正 解！");
const QString Wrong = QStringLiteral("残 念");
// Six spaces: the verdict an advance or a load leaves showing, which tallying never counts as
// right.
const QString Blank = QStringLiteral("      ");
// Text of the report raised when a read runs past the end of the list; CheckIndexReport compares
// each such box against it.
const QString IndexError = QStringLiteral("ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています.");

// e entries: question line "q<k>", answer line "a<k>".
QByteArrayList Entries(int e)
{
    // Lines alternate question and answer, so entry k sits at list indexes 2k and 2k+1: Entries(3)
    // gives q0 a0 q1 a1 q2 a2.
    QByteArrayList lines;
    for (int k = 0; k < e; ++k)
        lines << "q" + QByteArray::number(k) << "a" + QByteArray::number(k);
    return lines;
}

// Every line, the last included, ends in CR LF, the same bytes the save test expects the window to
// write back; an empty list gives an empty file.
QByteArray FileBytes(const QByteArrayList &lines)
{
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// A file that cannot be opened reads as a marker, so a comparison fails with a readable value
// rather than matching an empty expectation.
QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// What a screen reader is given to say: the name of the window's Announcer each
// time it shows (Qt tells screen readers of every widget that shows; offscreen,
// with no screen reader, the show itself is what can be watched).
class ListeningScreenReader : public QObject {
public:
    // Watches the first Announcer findChild returns; with none found nothing is watched and Said
    // stays empty.
    explicit ListeningScreenReader(QWidget *window) : Target(window->findChild<Announcer *>())
    {
        if (Target)
            Target->installEventFilter(this);
    }
    // Names in the order the Announcer showed; a text shown twice appears twice, which lets tests
    // check that each command is said once.
    QStringList Said;

protected:
    // The name is read at the moment of the Show event, so it must already be set; returning false
    // lets every event through unchanged.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            Said << Target->accessibleName();
        return false;
    }

private:
    Announcer *Target;
};

// State of a source seeded with seed after exactly one draw; comparing the quiz's source with it
// proves a command drew once, no more and no fewer.
quint64 AfterOneDraw(quint32 seed)
{
    TRandomSource r;
    r.Seed(seed);
    r.Next();
    return r.State;
}

// A seed whose first draw puts the answer on slot.
quint32 SeedFor(int slot)
{
    // Tries seeds from 0 upward and keeps the first whose first draw modulo 4, plus one, is the
    // slot: seed 0 draws 0 so serves slot 1, seed 1 draws 346 (346 % 4 = 2) so serves slot 3. A
    // slot outside 1..4 never matches and the loop does not end.
    for (quint32 seed = 0;; ++seed) {
        TRandomSource r;
        r.Seed(seed);
        if (int(r.Next() % 4) + 1 == slot)
            return seed;
    }
}

// The slot whose button shows the right answer: the answer label's text as a
// button shows it. 0 when no button does, -1 when several do.
int AnswerSlotOf(const QWidget *form)
{
    // The answer label holds the right answer whether shown or hidden, so it can be read at any
    // time.
    QString answer = form->findChild<QLabel *>(QStringLiteral("Label5"))->text();
    // A button shows a literal '&' as '&&', so the answer is escaped the same way before
    // comparing: answer x&y matches a button reading x&&y.
    answer.replace(QLatin1Char('&'), QLatin1String("&&"));
    // Ties give -1 so a test never clicks an ambiguous slot unawares.
    int slot = 0;
    for (int k = 1; k <= 4; ++k)
        if (form->findChild<QPushButton *>(QStringLiteral("Button%1").arg(k))->text() == answer)
            slot = slot == 0 ? k : -1;
    return slot;
}

} // namespace

// Engine slots check question building, judging and tallying; window slots check layout, menus and
// dialogs; the last group checks what the Announcer is given to say.
class TestQuiz : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // Engine.
    void randomSource_data();
    void randomSource();
    void firstQuestionAfterSeedingUsesEveryButton();
    void oneDrawPerQuestion();
    void formCreate();
    void resetAfterLoading();
    void questionBuilding_data();
    void questionBuilding();
    void judging_data();
    void judging();
    void fullRun_data();
    void fullRun();
    void tallyingByVerdictText();
    void restart();
    void memorised_data();
    void memorised();
    void swapTwice();
    void shortLists_data();
    void shortLists();
    void oddListFailsAtTheLastQuestion();
    void memorisedAtTheEndOfARun();
    void beforeAnyList();
    void emptyList_data();
    void emptyList();

    // Window.
    void layout_data();
    void layout();
    void form();
    void tabOrder();
    void tooltips();
    void menuTree();
    void wordTextShownAsWritten();
    void longLinesAreCutAtTheEdge();
    void loadCancelled();
    void loadRetryAndCancel();
    void save();
    void saveFailure();
    void captionKeepsPath();
    void wiring_data();
    void wiring();
    void roundTrip();

    // screen readers
    void announcements_data();
    void announcements();
    void announcementWaitsForTheWindow();
    void announcerShowsNothing();

private:
    QLabel *Label(const char *name) const { return Form->findChild<QLabel *>(QLatin1String(name)); }
    QPushButton *Button(const char *name) const { return Form->findChild<QPushButton *>(QLatin1String(name)); }
    QAction *Action(const char *name) const { return Form->findChild<QAction *>(QLatin1String(name)); }
    // Slot(k) is ButtonK, the answer button in position k, 1 to 4.
    QPushButton *Slot(int k) const { return Button(QByteArray("Button" + QByteArray::number(k)).constData()); }
    int AnswerSlot() const { return AnswerSlotOf(Form.get()); }
    // A real mouse click: a disabled button ignores it, which the judging tests rely on when
    // clicking again.
    void Click(const char *name) { QTest::mouseClick(Button(name), Qt::LeftButton); }
    QString Write(const QByteArray &bytes, const QString &name = QStringLiteral("list.dat"));
    // Loads lines through the load command, answering the error report it raises.
    void Load(const QByteArrayList &lines, bool report = false);
    QList<bool> Enabled() const;
    void CheckIndexReport(int box = 0);

    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<ScriptedDialogs> Seam;
    TRandomSource Random; // the quiz's draws: the test seeds it where it chooses them
    // Recreated by init for every test; tests that need a window without FormCreate build their
    // own TForm1.
    std::unique_ptr<TForm1> Form;
};

void TestQuiz::init()
{
    // A new folder per test, so files written by Write never carry over between tests.
    Dir = std::make_unique<QTemporaryDir>();
    Seam = std::make_unique<ScriptedDialogs>();
    // The window draws from the fixture's Random, so tests may reseed it between commands and
    // predict where the next question's answer lands.
    Form = std::make_unique<TForm1>(nullptr, &Random);
    // FormCreate seeds Random from the clock and resets the quiz, as formCreate checks; tests
    // wanting fixed draws reseed after it.
    Form->FormCreate(Form.get());
    // Shown so that isVisible checks and real clicks behave as in use.
    Form->show();
}

void TestQuiz::cleanup()
{
    // The window goes first, before the global windows it may reach and before the seam that
    // answered its dialogs.
    Form.reset();
    // Form2 and AboutBox are globals set by wiring; returning them to null keeps a later test from
    // reaching deleted widgets.
    delete Form2;
    delete AboutBox;
    Form2 = AboutBox = nullptr;
    // Read before the seam is destroyed and checked only after everything is released, since a
    // failing QVERIFY returns from cleanup at once.
    const QStringList errors = Seam->Errors;
    const int pending = Seam->Pending();
    Seam.reset();
    Dir.reset();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    // Every queued answer must have been used by a dialog: a leftover means a dialog the test
    // counted on never opened.
    QCOMPARE(pending, 0);
}

QString TestQuiz::Write(const QByteArray &bytes, const QString &name)
{
    // The file is written only if it opens; the path comes back either way, so a failed write
    // shows up later as a load failure.
    const QString path = Dir->filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

void TestQuiz::Load(const QByteArrayList &lines, bool report)
{
    // Choose answers the open dialog with the file's path, always list.dat unless named, so loads
    // within one test overwrite the same file.
    Seam->Choose(Write(FileBytes(lines)));
    // The report box is answered while the click is handled, so its Ok must be queued before the
    // click; cleanup fails if it goes unused.
    if (report)
        Seam->Answer(TModalResult::Ok);
    Click("Yomikomi");
}

QList<bool> TestQuiz::Enabled() const
{
    // Enabled states of Button1..Button4 in slot order, for comparing against a whole expected
    // row.
    return {Slot(1)->isEnabled(), Slot(2)->isEnabled(), Slot(3)->isEnabled(), Slot(4)->isEnabled()};
}

void TestQuiz::CheckIndexReport(int box)
{
    // box indexes Seam->Boxes in the order boxes opened; checking the size first fails cleanly
    // instead of reading past the end.
    QVERIFY(Seam->Boxes.size() > box);
    const TMessageBoxRequest &r = Seam->Boxes.at(box);
    QCOMPARE(r.Text, IndexError);
    QCOMPARE(r.Caption, QStringLiteral("Tavi"));
    QCOMPARE(r.Buttons, TMsgButtons::Ok);
    QCOMPARE(r.Icon, TMsgIcon::Stop);
}

// ---------------------------------------------------------------- engine

void TestQuiz::randomSource_data()
{
    // Known draws for fixed seeds pin the generator; the slots chosen in oneDrawPerQuestion,
    // questionBuilding and oddListFailsAtTheLastQuestion rest on these values.
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QList<quint32>>("draws");
    // The rows for seeds 0 and 1 are the same sequence shifted by one draw, and the all-ones seed
    // covers the top of the range.
    QTest::newRow("0") << 0u << QList<quint32>{0u, 346u, 13854878u, 1621890440u};
    QTest::newRow("1") << 1u << QList<quint32>{346u, 13854878u, 1621890440u, 816282396u};
    QTest::newRow("12345") << 12345u << QList<quint32>{4271370u, 1382990846u, 2021515706u, 1387358403u};
    QTest::newRow("all ones") << 0xFFFFFFFFu << QList<quint32>{19674u, 386986254u, 633379648u, 1472523813u};
}

void TestQuiz::randomSource()
{
    QFETCH(quint32, seed);
    QFETCH(QList<quint32>, draws);
    // Draws as many values as the row lists, in order, and compares them all at once.
    TRandomSource r;
    r.Seed(seed);
    QList<quint32> got;
    for (int i = 0; i < draws.size(); ++i)
        got << r.Next();
    QCOMPARE(got, draws);
}

void TestQuiz::firstQuestionAfterSeedingUsesEveryButton()
{
    // Loads a second apart must not keep the first answer on two buttons only.
    int perSlot[4] = {};
    // 4000 consecutive clock seconds through MixClock: an even spread gives 1000 per slot, and
    // each count must land strictly between 850 and 1150.
    for (quint32 t = 1765000000u; t < 1765004000u; ++t) {
        TRandomSource r;
        r.Seed(TRandomSource::MixClock(t));
        // Index 0..3 here, one below the window's slot numbers.
        ++perSlot[r.Next() % 4];
    }
    for (int count : perSlot)
        QVERIFY2(count > 850 && count < 1150, QByteArray::number(count).constData());
}

void TestQuiz::oneDrawPerQuestion()
{
    // Entries(6) gives three questions; reseeding after the load makes the draws below known.
    Load(Entries(6));
    Random.Seed(12345); // draws 4271370, 1382990846, 2021515706, 1387358403: slots 3, 3, 3, 4
    // Going back to the first question draws once: 4271370 % 4 = 2, slot 3.
    Form->K5Click(nullptr);
    QCOMPARE(AnswerSlot(), 3);
    // The swap draws once too: 1382990846 % 4 = 2, slot 3 again.
    Form->Button6Click(nullptr);
    QCOMPARE(AnswerSlot(), 3);
    // Advancing draws the third value: 2021515706 % 4 = 2, slot 3.
    Click("Susumeru");
    QCOMPARE(AnswerSlot(), 3);
    // Answered No, the memorised command keeps the list but still rebuilds the question:
    // 1387358403 % 4 = 3, slot 4.
    Seam->Answer(TModalResult::No);
    Click("Sakujo");
    QCOMPARE(AnswerSlot(), 4);
    // An empty list draws too: its blank Button3 is the right answer.
    TRandomSource emptyRandom;
    // A second window with its own source and no list shows that asking a question of an empty
    // list still costs a draw.
    TForm1 empty(nullptr, &emptyRandom);
    empty.FormCreate(&empty);
    // Seed 1 first draws 346, 346 % 4 = 2, so slot 3 holds the answer and Button3 is judged right.
    emptyRandom.Seed(1);
    empty.K5Click(nullptr);
    QTest::mouseClick(empty.findChild<QPushButton *>(QStringLiteral("Button3")), Qt::LeftButton);
    QCOMPARE(empty.findChild<QLabel *>(QStringLiteral("Label1"))->text(), Correct);
    // Exactly one draw was taken: the state equals seed 1 advanced once.
    QCOMPARE(emptyRandom.State, AfterOneDraw(1));
}

void TestQuiz::formCreate()
{
    // The clock is read on both sides of FormCreate, so a seed taken in either second, or any
    // between, is accepted.
    const auto before = static_cast<quint32>(std::time(nullptr));
    TRandomSource r;
    TForm1 f(nullptr, &r);
    f.FormCreate(&f);
    const auto after = static_cast<quint32>(std::time(nullptr));
    bool seeded = false;
    for (quint32 t = before; t <= after; ++t)
        seeded = seeded || r.State == TRandomSource::MixClock(t);
    QVERIFY(seeded);
    // FormCreate leaves an empty list with Position, QuestionCount and CorrectCount at 0.
    QCOMPARE(f.State().WordList->Count(), 0);
    QCOMPARE(f.State().Position, 0);
    QCOMPARE(f.State().QuestionCount, 0);
    QCOMPARE(f.State().CorrectCount, 0);
    // No button shows the answer label's design caption, so no slot holds the answer.
    QCOMPARE(AnswerSlotOf(&f), 0);
    QCOMPARE(f.State().FileName, QString());
    auto label = [&](const char *name) { return f.findChild<QLabel *>(QLatin1String(name))->text(); };
    QCOMPARE(label("Label3"), QString());
    QCOMPARE(label("Label2"), QString());
    QCOMPARE(label("Label1"), QStringLiteral(" 判 定 "));
    QCOMPARE(label("Label4"), QStringLiteral("第    問"));
    // No question yet: the layout's captions stay, the answer is visible.
    QCOMPARE(label("Label6"), QStringLiteral("Pelimo 1.3.1"));
    QCOMPARE(label("Label5"), QStringLiteral("正解"));
    QVERIFY(f.findChild<QLabel *>(QStringLiteral("Label5"))->isVisibleTo(&f));
    QCOMPARE(f.findChild<QPushButton *>(QStringLiteral("Button3"))->text(), QStringLiteral("3"));
    QCOMPARE(f.windowTitle(), QStringLiteral("☆Sorvik"));
}

void TestQuiz::resetAfterLoading()
{
    // A run in progress with a correct verdict showing: loading drops it untallied.
    Load(Entries(6));
    Click("Susumeru");
    // Clicking the answer slot leaves a right verdict showing, which an advance would have
    // tallied.
    QTest::mouseClick(Slot(AnswerSlot()), Qt::LeftButton);
    QCOMPARE(Label("Label1")->text(), Correct);

    // A different file, so file name and title must change to it.
    const QString path = Write(FileBytes(Entries(5)), QStringLiteral("next.dat"));
    Seam->Choose(path);
    // Bracketing the load with the clock lets the seed check below accept either second.
    const auto before = static_cast<quint32>(std::time(nullptr));
    Click("Yomikomi");
    const auto after = static_cast<quint32>(std::time(nullptr));

    // The right verdict that was showing is dropped, not tallied: both counters are back to 0.
    QCOMPARE(Form->State().Position, 0);
    QCOMPARE(Form->State().QuestionCount, 0);
    QCOMPARE(Form->State().CorrectCount, 0);
    QCOMPARE(Form->State().FileName, path);
    QCOMPARE(Label("Label4")->text(), QStringLiteral("第 1 問"));
    QVERIFY(!Label("Label5")->isVisible());
    QCOMPARE(Label("Label3")->text(), QStringLiteral("0"));
    QCOMPARE(Label("Label2")->text(), QStringLiteral("0"));
    QCOMPARE(Label("Label1")->text(), Blank);
    QCOMPARE(Form->windowTitle(), QStringLiteral("Sorvik(") + path + QStringLiteral(")"));
    QCOMPARE(Label("Label6")->text(), QStringLiteral("q0"));
    // Loading enables all four buttons again, undoing the one-button state the answer left.
    QCOMPARE(Enabled(), (QList<bool>{true, true, true, true}));
    // Seeded from the clock, then one draw for the question.
    bool seeded = false;
    // Loading reseeds from the clock and then asks one question, so the state is the mixed clock
    // seed advanced by exactly one draw.
    for (quint32 t = before; t <= after; ++t)
        seeded = seeded || Random.State == AfterOneDraw(TRandomSource::MixClock(t));
    QVERIFY(seeded);
}

void TestQuiz::questionBuilding_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QStringList>("choices"); // Button1 .. Button4
    // Entry 1 is asked (Position 2): its answer on the slot, then entries 2, 3, 4 wrapping.
    QTest::newRow("slot 1") << 0u << 1 << QStringList{"a1", "a2", "a3", "a4"};
    // Seeds 0 and 1 first draw 0 and 346, slots 1 and 3; the two larger seeds must first draw
    // values with remainders 1 and 3 to give slots 2 and 4.
    QTest::newRow("slot 2") << 1765000001u << 2 << QStringList{"a4", "a1", "a2", "a3"};
    QTest::newRow("slot 3") << 1u << 3 << QStringList{"a3", "a4", "a1", "a2"};
    QTest::newRow("slot 4") << 1765000000u << 4 << QStringList{"a2", "a3", "a4", "a1"};
}

void TestQuiz::questionBuilding()
{
    QFETCH(quint32, seed);
    QFETCH(int, slot);
    QFETCH(QStringList, choices);
    Load(Entries(6));
    // Reseeded after the load, so only the advance below draws from the known seed.
    Random.Seed(seed);
    Click("Susumeru");
    QCOMPARE(AnswerSlot(), slot);
    QCOMPARE(Label("Label6")->text(), QStringLiteral("q1"));
    QCOMPARE(Label("Label5")->text(), QStringLiteral("a1"));
    // The answer a1 sits on the drawn slot and the following slots, wrapping past Button4, hold
    // a2, a3, a4: with slot 2 the buttons read a4, a1, a2, a3.
    QCOMPARE((QStringList{Slot(1)->text(), Slot(2)->text(), Slot(3)->text(), Slot(4)->text()}), choices);
    // A new question hides the answer until it is revealed or answered wrongly.
    QVERIFY(!Label("Label5")->isVisible());
}

void TestQuiz::judging_data()
{
    // Each button is tried with the answer on it and with the answer on the next slot over.
    QTest::addColumn<int>("clicked");
    QTest::addColumn<bool>("right");
    for (int k = 1; k <= 4; ++k) {
        QTest::addRow("Button%d right", k) << k << true;
        QTest::addRow("Button%d wrong", k) << k << false;
    }
}

void TestQuiz::judging()
{
    QFETCH(int, clicked);
    QFETCH(bool, right);
    Load(Entries(5));
    // The first question again, with the answer on the slot the row wants.
    Random.Seed(SeedFor(right ? clicked : clicked % 4 + 1));
    // Going back to the first question draws once from the new seed; a wrong row seeds the answer
    // onto clicked % 4 + 1, so clicking Button4 wrong puts the answer on Button1.
    Action("K5")->trigger();
    QTest::mouseClick(Slot(clicked), Qt::LeftButton);
    QCOMPARE(Label("Label1")->text(), right ? Correct : Wrong);
    // A right answer keeps the answer hidden; a wrong one reveals it.
    QCOMPARE(Label("Label5")->isVisible(), !right);
    // After judging only the clicked button stays enabled.
    QList<bool> expected{false, false, false, false};
    expected[clicked - 1] = true;
    QCOMPARE(Enabled(), expected);
    // Clicking again repeats the verdict and counts nothing.
    QTest::mouseClick(Slot(clicked), Qt::LeftButton);
    QCOMPARE(Label("Label1")->text(), right ? Correct : Wrong);
    // Counters change only on advancing, so a judged but unadvanced question counts nothing.
    QCOMPARE(Form->State().QuestionCount, 0);
    QCOMPARE(Form->State().CorrectCount, 0);
}

void TestQuiz::fullRun_data()
{
    // A question at entry k also takes the answers of entries k+1..k+3 as choices, so e entries
    // give e - 3 questions: 4 entries ask one, 9 ask six.
    QTest::addColumn<int>("entries");
    QTest::newRow("4 entries") << 4;
    QTest::newRow("5 entries") << 5;
    QTest::newRow("9 entries") << 9;
}

void TestQuiz::fullRun()
{
    QFETCH(int, entries);
    Load(Entries(entries));
    int right = 0;
    // The question count shown equals the questions already advanced past, and the right count
    // trails it by the wrong ones.
    for (int q = 0; q < entries - 3; ++q) {
        QCOMPARE(Label("Label6")->text(), QStringLiteral("q%1").arg(q));
        QCOMPARE(Label("Label4")->text(), QStringLiteral("第 %1 問").arg(q + 1));
        QCOMPARE(Label("Label3")->text(), QString::number(q));
        QCOMPARE(Label("Label2")->text(), QString::number(right));
        // Every other question answered right, the others wrong.
        const int slot = q % 2 == 0 ? AnswerSlot() : AnswerSlot() % 4 + 1;
        right += q % 2 == 0;
        // AnswerSlot() % 4 + 1 is the next slot over (4 gives 1), so odd questions are answered
        // wrong.
        QTest::mouseClick(Slot(slot), Qt::LeftButton);
        Click("Susumeru");
        // Each advance blanks the verdict and hides the answer again.
        QCOMPARE(Label("Label1")->text(), Blank);
        QVERIFY(!Label("Label5")->isVisible());
    }
    // The run has ended.
    QCOMPARE(Label("Label6")->text(), QStringLiteral("終了"));
    // At the end all four buttons and the answer label are emptied.
    QCOMPARE((QStringList{Slot(1)->text(), Slot(2)->text(), Slot(3)->text(), Slot(4)->text(), Label("Label5")->text()}),
             QStringList(5, QString()));
    // Final tallies include the last question, while the question number stays at the last one
    // asked.
    QCOMPARE(Label("Label3")->text(), QString::number(entries - 3));
    QCOMPARE(Label("Label2")->text(), QString::number(right));
    QCOMPARE(Label("Label4")->text(), QStringLiteral("第 %1 問").arg(entries - 3));
    // At the end the engine holds Position -2, QuestionCount -1 and CorrectCount 0, while the
    // labels keep the run's totals.
    QCOMPARE(Form->State().Position, -2);
    QCOMPARE(Form->State().QuestionCount, -1);
    QCOMPARE(Form->State().CorrectCount, 0);
    // The last question was answered, so only its button stayed enabled: left as it was.
    QCOMPARE(Enabled().count(true), 1);
}

void TestQuiz::tallyingByVerdictText()
{
    // Eight entries give five questions, enough to advance four times without ending the run.
    Load(Entries(8));
    // Right answer clicked twice: counted once.
    const int answer = AnswerSlot();
    // The second click on the only enabled button repeats the verdict; tallying reads the verdict
    // text once per advance, so it counts one.
    QTest::mouseClick(Slot(answer), Qt::LeftButton);
    QTest::mouseClick(Slot(answer), Qt::LeftButton);
    Click("Susumeru");
    QCOMPARE(Label("Label2")->text(), QStringLiteral("1"));
    // Revealed without answering: a completed question, not correct.
    Click("Miru");
    // Revealing without answering leaves the verdict blank, so the next advance counts a question
    // but no right answer.
    QCOMPARE(Label("Label1")->text(), Blank);
    Click("Susumeru");
    QCOMPARE(Label("Label3")->text(), QStringLiteral("2"));
    QCOMPARE(Label("Label2")->text(), QStringLiteral("1"));
    // Revealed after a right answer: "正 解！" still shows and is counted.
    QTest::mouseClick(Slot(AnswerSlot()), Qt::LeftButton);
    // The answer slot was clicked first, so the reveal must not overwrite the right verdict.
    Click("Miru");
    QCOMPARE(Label("Label1")->text(), Correct);
    Click("Susumeru");
    QCOMPARE(Label("Label2")->text(), QStringLiteral("2"));
    // Only the text decides: a verdict that merely looks alike is not counted.
    Label("Label1")->setText(QStringLiteral("正 解!"));
    // The look-alike ends in an ASCII '!' instead of the full-width one, so this advance counts a
    // question only.
    Click("Susumeru");
    QCOMPARE(Label("Label3")->text(), QStringLiteral("4"));
    QCOMPARE(Label("Label2")->text(), QStringLiteral("2"));
}

void TestQuiz::restart()
{
    Load(Entries(4));
    // Wrong answer, then back to the first question: the answer stays revealed.
    QTest::mouseClick(Slot(AnswerSlot() % 4 + 1), Qt::LeftButton);
    // Back to the first question after a wrong answer: Position and tallies reset and all four
    // buttons are enabled, while the wrong verdict and the revealed answer stay.
    Form->K5Click(nullptr);
    const int answer = AnswerSlot();
    QCOMPARE(Form->State().Position, 0);
    // This path writes the question number with a full-width digit, unlike loading or advancing.
    QCOMPARE(Label("Label4")->text(), QStringLiteral("第 １ 問"));
    QCOMPARE(Label("Label3")->text(), QStringLiteral("0"));
    QCOMPARE(Label("Label2")->text(), QStringLiteral("0"));
    QCOMPARE(Label("Label1")->text(), Wrong);
    QVERIFY(Label("Label5")->isVisible());
    QCOMPARE(Enabled(), (QList<bool>{true, true, true, true}));

    // End the run without answering: every blank button stays enabled and still judges.
    Click("Susumeru");
    QCOMPARE(Label("Label6")->text(), QStringLiteral("終了"));
    // Four entries hold one question, so the advance ended the run and counted it as asked.
    QCOMPARE(Label("Label3")->text(), QStringLiteral("1"));
    // Judging goes by the slot the last draw chose, not by text, so the emptied button at that
    // slot is still right.
    QTest::mouseClick(Slot(answer), Qt::LeftButton);
    QCOMPARE(Label("Label1")->text(), Correct);
    // The next advance starts a new run; the verdict showing is tallied into it.
    Click("Susumeru");
    // The new run starts at entry 0 with the question count reset, yet the right count is already
    // 1 from the verdict left showing.
    QCOMPARE(Form->State().Position, 0);
    QCOMPARE(Label("Label6")->text(), QStringLiteral("q0"));
    QCOMPARE(Label("Label4")->text(), QStringLiteral("第 1 問"));
    QCOMPARE(Label("Label3")->text(), QStringLiteral("0"));
    QCOMPARE(Label("Label2")->text(), QStringLiteral("1"));
    QCOMPARE(Form->State().QuestionCount, 0);
    QCOMPARE(Enabled(), (QList<bool>{true, true, true, true}));
}

void TestQuiz::memorised_data()
{
    // Yes moves the word; No and Cancel both keep the list.
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(TModalResult::Yes);
    QTest::newRow("no") << int(TModalResult::No);
    QTest::newRow("cancel") << int(TModalResult::Cancel);
}

void TestQuiz::memorised()
{
    QFETCH(int, answer);
    const bool yes = answer == int(TModalResult::Yes);
    QByteArrayList lines = Entries(5);
    // The question of entry 1 (list index 2) is replaced by a Cp932-encoded word, so both the box
    // and the label must decode it.
    lines[2] = Cp932::Encode(QStringLiteral("犬"));
    Load(lines);
    // One advance reaches entry 1 at Position 2; the next slot over then gives a wrong verdict.
    Click("Susumeru");
    QTest::mouseClick(Slot(AnswerSlot() % 4 + 1), Qt::LeftButton);
    QCOMPARE(Label("Label1")->text(), Wrong);

    // Queued before the click, as the box opens while the click is handled.
    Seam->Answer(TModalResult(answer));
    Click("Sakujo");
    QCOMPARE(Seam->Boxes.size(), 1);
    const TMessageBoxRequest &box = Seam->Boxes.first();
    QCOMPARE(box.Owner, Form.get());
    QCOMPARE(box.Text, QStringLiteral("犬 を末尾に移動します。"));
    QCOMPARE(box.Caption, QStringLiteral("移動"));
    QCOMPARE(box.Buttons, TMsgButtons::YesNoCancel);
    QCOMPARE(box.Icon, TMsgIcon::None);

    // Position stays 2 either way; after a move it points at what was entry 2.
    QCOMPARE(Form->State().Position, 2);
    QByteArrayList now;
    for (int i = 0; i < Form->State().WordList->Count(); ++i)
        now << Form->State().WordList->Get(i);
    QByteArrayList moved = lines;
    // Yes cuts the entry's two lines out and appends them: q0 a0 q2 a2 q3 a3 q4 a4, then the word
    // and a1.
    if (yes)
        moved = lines.mid(0, 2) + lines.mid(4) + lines.mid(2, 2);
    QCOMPARE(now, moved);
    QCOMPARE(Label("Label6")->text(), yes ? QStringLiteral("q2") : QStringLiteral("犬"));
    // After a move the entry at Position 2 is new, counted as the third question with the moved
    // one tallied as asked; a declined move keeps the second question and its count.
    QCOMPARE(Label("Label4")->text(), yes ? QStringLiteral("第 3 問") : QStringLiteral("第 2 問"));
    QCOMPARE(Label("Label3")->text(), yes ? QStringLiteral("2") : QStringLiteral("1"));
    QCOMPARE(Label("Label2")->text(), QStringLiteral("0"));
    // A move gives a fresh question with a blank verdict; a declined one keeps the wrong verdict
    // on screen.
    QCOMPARE(Label("Label1")->text(), yes ? Blank : Wrong);
    // Both answers rebuild the question, hiding the answer and enabling all buttons.
    QVERIFY(!Label("Label5")->isVisible());
    QCOMPARE(Enabled(), (QList<bool>{true, true, true, true}));
}

void TestQuiz::swapTwice()
{
    QByteArrayList lines = Entries(5);
    // A trailing line without a partner shows what the swap does with an odd count.
    lines << "odd";
    Load(lines);
    Click("Susumeru");
    QTest::mouseClick(Slot(AnswerSlot() % 4 + 1), Qt::LeftButton);
    // Verdict, tallies and question number before the swap, which the swap must leave untouched.
    const QStringList labels{Label("Label1")->text(), Label("Label2")->text(), Label("Label3")->text(),
                             Label("Label4")->text()};

    auto list = [this] {
        QByteArrayList out;
        for (int i = 0; i < Form->State().WordList->Count(); ++i)
            out << Form->State().WordList->Get(i);
        return out;
    };
    // Each pair swaps its two lines, the odd last line stays put, and the run restarts at Position
    // 0 asking a0.
    Click("Button6");
    QCOMPARE(list(), (QByteArrayList{"a0", "q0", "a1", "q1", "a2", "q2", "a3", "q3", "a4", "q4", "odd"}));
    QCOMPARE(Form->State().Position, 0);
    QCOMPARE(Label("Label6")->text(), QStringLiteral("a0"));
    QCOMPARE(Label("Label5")->text(), QStringLiteral("q0"));
    QVERIFY(!Label("Label5")->isVisible());
    QCOMPARE(Enabled(), (QList<bool>{true, true, true, true}));
    QCOMPARE((QStringList{Label("Label1")->text(), Label("Label2")->text(), Label("Label3")->text(),
                          Label("Label4")->text()}),
             labels);
    // Swapping again restores the loaded order.
    Click("Button6");
    QCOMPARE(list(), lines);
    QCOMPARE(Label("Label6")->text(), QStringLiteral("q0"));
}

void TestQuiz::shortLists_data()
{
    QTest::addColumn<int>("count");
    // 1 to 7 lines: every length shorter than four entries' eight lines.
    for (int n = 1; n <= 7; ++n)
        QTest::addRow("%d lines", n) << n;
}

void TestQuiz::shortLists()
{
    QFETCH(int, count);
    // Prefixes of q0 a0 q1 a1 q2 a2 q3 a3, cut after count lines.
    const QByteArrayList lines = Entries(4).mid(0, count);
    // The answer buttons keep the state they had: the load's last step never runs.
    Click("Miru");
    // Each of these lengths raises the index report, so its Ok is queued.
    Load(lines, true);
    CheckIndexReport();
    QCOMPARE(Seam->Boxes.size(), 1);
    QCOMPARE(Enabled(), (QList<bool>{false, false, false, false}));
    // What the reset did before the failing read stays done.
    QCOMPARE(Form->State().WordList->Count(), count);
    // Question number, tally, verdict, title and question text were set before the read failed,
    // and the list holds every line that was there.
    QCOMPARE(Label("Label4")->text(), QStringLiteral("第 1 問"));
    QCOMPARE(Label("Label3")->text(), QStringLiteral("0"));
    QCOMPARE(Label("Label1")->text(), Blank);
    QVERIFY(Form->windowTitle().startsWith(QStringLiteral("Sorvik(")));
    QCOMPARE(Label("Label6")->text(), QStringLiteral("q0"));
    // With one line there is no answer line, and the answer label keeps its design caption.
    QCOMPARE(Label("Label5")->text(), count >= 2 ? QStringLiteral("a0") : QStringLiteral("正解"));
    // Choices from lines 1, 3, 5 as far as they exist, from the answer's slot on.
    QStringList expected{"1", "2", "3", "4"};
    // Answer lines sit at list indexes 1, 3, 5; each found goes to the next slot from the
    // answer's, wrapping, and slots without one keep their digits. Count 4 with the answer on slot
    // 4: a0 on Button4, a1 on Button1, Button2 and Button3 show 2 and 3.
    for (int i = 0; 1 + 2 * i < count; ++i)
        expected[(AnswerSlot() - 1 + i) % 4] = QString::fromLatin1(lines.at(1 + 2 * i));
    QCOMPARE((QStringList{Slot(1)->text(), Slot(2)->text(), Slot(3)->text(), Slot(4)->text()}), expected);
    // Too short for a question: the next advance ends the run.
    Click("Susumeru");
    QCOMPARE(Label("Label6")->text(), QStringLiteral("終了"));
    // The ended run leaves Position at -2, as in fullRun.
    QCOMPARE(Form->State().Position, -2);
}

void TestQuiz::oddListFailsAtTheLastQuestion()
{
    // Nine lines: four entries and a question without an answer.
    QByteArrayList lines = Entries(4);
    lines << "odd";
    Load(lines);
    Random.Seed(0); // the next question draws 0 and lands on slot 1 ...
    // Asks the first question again from seed 0.
    Form->K5Click(nullptr);
    // The advance below raises the index report, answered Ok.
    Seam->Answer(TModalResult::Ok);
    Click("Susumeru");
    CheckIndexReport();
    // The advance reached Position 2 and set the labels before the failing read.
    QCOMPARE(Form->State().Position, 2);
    QCOMPARE(Label("Label4")->text(), QStringLiteral("第 2 問"));
    QCOMPARE(Label("Label3")->text(), QStringLiteral("1"));
    QCOMPARE(Label("Label6")->text(), QStringLiteral("q1"));
    QCOMPARE(Label("Label5")->text(), QStringLiteral("a1"));
    // ... this one draws 346: a1, a2, a3 on slots 3, 4, 1; slot 2 keeps the a1 it had.
    QCOMPARE((QStringList{Slot(1)->text(), Slot(2)->text(), Slot(3)->text(), Slot(4)->text()}),
             (QStringList{"a3", "a1", "a1", "a2"}));
    // The next advance ends the run, counting the failed question as asked.
    Click("Susumeru");
    QCOMPARE(Label("Label6")->text(), QStringLiteral("終了"));
    QCOMPARE(Label("Label3")->text(), QStringLiteral("2"));
    // Two buttons showed a1: the one judged right is slot 3, where the draw put it.
    QTest::mouseClick(Slot(3), Qt::LeftButton);
    QCOMPARE(Label("Label1")->text(), Correct);
}

void TestQuiz::memorisedAtTheEndOfARun()
{
    // Four entries hold one question, so the advance ends the run.
    Load(Entries(4));
    Click("Susumeru");
    const QStringList before{Label("Label1")->text(), Label("Label2")->text(), Label("Label3")->text(),
                             Label("Label4")->text(), Label("Label6")->text()};
    // Revealing disables the buttons, which the failed command leaves as they were.
    Click("Miru");
    Seam->Answer(TModalResult::Ok);
    // Memorised at Position -2 raises only the index report, answered Ok; no move box opens.
    Click("Sakujo");
    // The read fails before any question is asked or anything changes.
    QCOMPARE(Seam->Boxes.size(), 1);
    CheckIndexReport();
    // All eight lines are still there.
    QCOMPARE(Form->State().WordList->Count(), 8);
    QCOMPARE(Form->State().Position, -2);
    QVERIFY(Label("Label5")->isVisible());
    QCOMPARE(Enabled(), (QList<bool>{false, false, false, false}));
    QCOMPARE((QStringList{Label("Label1")->text(), Label("Label2")->text(), Label("Label3")->text(),
                          Label("Label4")->text(), Label("Label6")->text()}),
             before);
}

void TestQuiz::beforeAnyList()
{
    // No question yet: no slot holds the answer, so every answer is wrong.
    Click("Button3");
    // Judged wrong even on Button3, and the answer label reveals its design caption.
    QCOMPARE(Label("Label1")->text(), Wrong);
    QVERIFY(Label("Label5")->isVisible());
    QCOMPARE(Label("Label5")->text(), QStringLiteral("正解"));
    // Only the clicked button stays enabled, as after any judgement.
    QCOMPARE(Enabled(), (QList<bool>{false, false, true, false}));
    // Memorised does nothing at all.
    Click("Sakujo");
    QCOMPARE(Seam->Boxes.size(), 0);
    // Advancing ends the run at once.
    Click("Susumeru");
    QCOMPARE(Label("Label6")->text(), QStringLiteral("終了"));
    // The ending advance counts the unanswered question as asked and none right.
    QCOMPARE(Label("Label3")->text(), QStringLiteral("1"));
    QCOMPARE(Label("Label2")->text(), QStringLiteral("0"));
    QCOMPARE(Form->State().Position, -2);
}

void TestQuiz::emptyList_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("load an empty file") << QStringLiteral("load");
    QTest::newRow("back to the first question") << QStringLiteral("K5");
    QTest::newRow("swap") << QStringLiteral("Button6");
}

void TestQuiz::emptyList()
{
    QFETCH(QString, how);
    // A failed load leaves the list empty and the path it tried as the file name.
    Seam->Choose(QStringLiteral("/somewhere/old.dat")).Answer(TModalResult::Cancel);
    Click("Yomikomi");
    // The missing path, cancelled at its retry box, is still kept as the file name, so the three
    // commands below must each clear it.
    QCOMPARE(Form->State().FileName, QStringLiteral("/somewhere/old.dat"));
    // Forgets the dialogs recorded so far, so the box count below covers only the command under
    // test.
    Seam->ClearRecord();
    // Revealing disables the buttons, so their re-enabling below comes from the command.
    Click("Miru");
    // Loading an empty file, going back to the first question and swapping each leave an empty
    // list and must end alike.
    if (how == QLatin1String("load"))
        Load({});
    else if (how == QLatin1String("K5"))
        Action("K5")->trigger();
    else
        Click("Button6");
    // The title loses both its leading mark and the path, and the file name is cleared.
    QCOMPARE(Form->windowTitle(), QStringLiteral("Sorvik"));
    QCOMPARE(Form->State().FileName, QString());
    QCOMPARE((QStringList{Label("Label6")->text(), Label("Label5")->text(), Slot(1)->text(), Slot(2)->text(),
                          Slot(3)->text(), Slot(4)->text()}),
             QStringList(6, QString()));
    QCOMPARE(Enabled(), (QList<bool>{true, true, true, true}));
    // An empty list is not too short: no index report opens.
    QCOMPARE(Seam->Boxes.size(), 0);
}

// ---------------------------------------------------------------- window

void TestQuiz::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("colour"); // invalid: the form's text colour
    const QString form = QStringLiteral("centralwidget");
    const QString panel = QStringLiteral("Panel1");
    const QString p = QStringLiteral("IPAPGothic");
    const QColor none, black(0, 0, 0), maroon(128, 0, 0), green(0, 128, 0), navy(0, 0, 128), red(255, 0, 0);
    // Labels as designed, but as tall as their font's line height (IPA fonts: 16 px
    // -> 17, 13 px -> 14, 24 px -> 26), so that descenders show.
    auto row = [](const char *n, const QString &par, QRect g, const QString &c, const QString &f, int px, bool b,
                  QColor col) { QTest::newRow(n) << QString::fromLatin1(n) << par << g << c << f << px << b << col; };
    row("Label2", form, {400, 37, 7, 17}, "", p, 16, true, green);
    row("Label3", form, {400, 61, 7, 17}, "", p, 16, true, green);
    // The window under test is never given FormCreate, so Label4 keeps its design caption.
    row("Label4", form, {352, 8, 65, 25}, "Label4", p, 16, true, navy);
    row("Label7", form, {352, 40, 39, 14}, "正答数", p, 13, false, black);
    row("Label8", form, {352, 64, 39, 14}, "問題数", p, 13, false, black);
    row("Susumeru", form, {304, 152, 113, 57}, ">>", p, 13, true, black);
    row("Miru", form, {304, 120, 113, 25}, "正解表示", p, 12, false, none);
    row("Yomikomi", form, {344, 224, 73, 25}, "読み込み", p, 12, false, none);
    row("Tojiru", form, {8, 224, 73, 25}, "閉じる", p, 12, false, none);
    row("Button1", form, {16, 88, 281, 25}, "1", p, 19, true, maroon);
    row("Button2", form, {16, 120, 281, 25}, "2", p, 19, true, maroon);
    row("Button3", form, {16, 152, 281, 25}, "3", p, 19, true, maroon);
    row("Button4", form, {16, 184, 281, 25}, "4", p, 19, true, maroon);
    row("Sakujo", form, {304, 88, 113, 25}, "記憶完了", p, 12, false, none);
    row("Hozon", form, {92, 224, 73, 25}, "保 存", p, 12, false, none);
    // Panel1 frames the three verdict labels, whose rows give geometry relative to it.
    row("Panel1", form, {16, 8, 329, 73}, "", p, 12, false, none);
    row("Label1", panel, {56, 48, 35, 17}, "判定", p, 16, true, navy);
    row("Label5", panel, {152, 48, 35, 17}, "正解", p, 16, true, red);
    // The only widget in the other font family.
    row("Label6", panel, {16, 8, 304, 26}, "Pelimo 1.3.1", QStringLiteral("IPAGothic"), 24, true, black);
    row("Button5", form, {260, 224, 73, 25}, "編集画面", p, 12, false, none);
    row("Button6", form, {176, 224, 73, 25}, "英和／和英", p, 12, false, none);
}

void TestQuiz::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);
    TForm1 fresh; // design captions: before FormCreate
    fresh.show(); // labels take their fonts' line height as the window first shows
    QWidget *w = fresh.findChild<QWidget *>(name);
    QVERIFY(w);
    // Parent by object name: the central widget or the panel.
    QCOMPARE(w->parentWidget()->objectName(), parent);
    QCOMPARE(w->geometry(), geometry);
    QVERIFY(w->isVisibleTo(&fresh));
    QVERIFY(w->isEnabled());
    QCOMPARE(w->font().pixelSize(), pixels);
    QCOMPARE(w->font().bold(), bold);
    // QFontInfo reports the family actually resolved, so a missing font fails here instead of
    // falling back unnoticed.
    QCOMPARE(QFontInfo(w->font()).family(), family);
    // Rows with an invalid colour expect whatever text colour the window palette gives.
    const QColor formText = fresh.palette().color(QPalette::WindowText);
    if (auto *label = qobject_cast<QLabel *>(w)) {
        QCOMPARE(label->text(), caption);
        // Plain text, so list words are never read as rich text.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(!label->wordWrap());
        // The score labels are tied to their numbers, for screen readers.
        const QString buddy = name == QLatin1String("Label7")   ? QStringLiteral("Label2")
                              : name == QLatin1String("Label8") ? QStringLiteral("Label3")
                                                                : QString();
        QCOMPARE(label->buddy() ? label->buddy()->objectName() : QString(), buddy);
        QCOMPARE(label->palette().color(QPalette::WindowText), colour.isValid() ? colour : formText);
    } else if (auto *button = qobject_cast<QPushButton *>(w)) {
        QCOMPARE(button->text(), caption);
        // Neither default nor auto-default, so no quiz button becomes the one Enter presses.
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
        // An empty shortcut shows the caption carries no mnemonic.
        QVERIFY(button->shortcut().isEmpty());
        if (colour.isValid())
            QCOMPARE(button->palette().color(QPalette::ButtonText), colour);
    } else {
        auto *frame = qobject_cast<QFrame *>(w);
        QVERIFY(frame);
        QCOMPARE(frame->frameShape(), QFrame::Panel);
        QCOMPARE(frame->frameShadow(), QFrame::Raised);
        QCOMPARE(frame->lineWidth(), 1);
        // The 1-pixel frame leaves 327 by 71 inside the 329 by 73 panel.
        QCOMPARE(frame->contentsRect(), QRect(1, 1, 327, 71));
    }
}

void TestQuiz::form()
{
    // Neither created nor shown: the values set by construction alone.
    TForm1 fresh;
    QCOMPARE(fresh.objectName(), QStringLiteral("TForm1"));
    QCOMPARE(fresh.windowTitle(), QStringLiteral("☆Sorvik"));
    QCOMPARE(fresh.pos(), QPoint(166, 105));
    QCOMPARE(fresh.size(), QSize(429, 271));
    QCOMPARE(fresh.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QCOMPARE(fresh.font().pixelSize(), 12);
    QVERIFY(!fresh.font().bold());
    QCOMPARE(QFontInfo(fresh.font()).family(), QStringLiteral("IPAPGothic"));
    QCOMPARE(fresh.menuBar()->objectName(), QStringLiteral("MainMenu1"));
    // Absolute places: nothing rearranges the controls when the window is resized.
    QVERIFY(!fresh.centralWidget()->layout());
    fresh.show();
    // After growing the window the load button is still at its designed place.
    fresh.resize(700, 500);
    QCOMPARE(fresh.findChild<QWidget *>(QStringLiteral("Yomikomi"))->geometry(), QRect(344, 224, 73, 25));
}

void TestQuiz::tabOrder()
{
    // Only widgets taking focus by Tab are listed, in chain order starting from the next button.
    const QStringList expected{"Susumeru", "Miru", "Yomikomi", "Tojiru", "Button1", "Button2",
                               "Button3",  "Button4", "Sakujo", "Hozon", "Button5", "Button6"};
    QStringList order;
    QWidget *w = Button("Susumeru");
    // Walks the focus chain once round, back to where it began.
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != Button("Susumeru"));
    QCOMPARE(order, expected);
}

void TestQuiz::tooltips()
{
    // Exactly these eight widgets carry tooltips; any other widget with one makes the maps differ.
    const QMap<QString, QString> expected{
        {"Susumeru", "次へ進みます。"},
        {"Miru", "正解を見ますか。"},
        {"Yomikomi", "最初に、問題ファイルを開きましょう。"},
        {"Tojiru", "終了します。"},
        {"Sakujo", "憶えた単語をファイルの最後に移動します。後で保存を忘れないように。"},
        {"Hozon", "記憶完了を使用した場合、保存して下さい"},
        {"Button5", "問題の追加・変更など。"},
        {"Button6", "英和・和英の切替えをします。"},
    };
    QMap<QString, QString> got;
    const auto widgets = Form->findChildren<QWidget *>();
    for (QWidget *w : widgets)
        if (!w->toolTip().isEmpty())
            got.insert(w->objectName(), w->toolTip());
    // The window itself has none.
    QVERIFY(Form->toolTip().isEmpty());
    QCOMPARE(got, expected);
    // Menus keep their items' tooltips hidden.
    for (auto *menu : Form->findChildren<QMenu *>())
        QVERIFY(!menu->toolTipsVisible());
}

void TestQuiz::menuTree()
{
    auto *bar = Form->findChild<QMenuBar *>(QStringLiteral("MainMenu1"));
    QVERIFY(bar);
    QStringList tree;
    // Each top-level menu as object name and caption, each item indented two spaces after it,
    // disabled ones marked.
    for (QAction *top : bar->actions()) {
        tree << top->menu()->objectName() + QLatin1Char(' ') + top->text();
        for (QAction *item : top->menu()->actions()) {
            tree << QStringLiteral("  ") + item->objectName() + QLatin1Char(' ') + item->text() +
                        (item->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
            QVERIFY(!item->isSeparator());
            QVERIFY(item->shortcut().isEmpty());
            // No '&' mnemonic in any caption, top level or item.
            QVERIFY(QKeySequence::mnemonic(item->text()).isEmpty());
        }
        QVERIFY(QKeySequence::mnemonic(top->text()).isEmpty());
    }
    // N1 is a disabled item, not a separator, set between the commands and exit.
    const QStringList expected{
        "K1 ファイル操作", "  Open1 開く",         "  K2 保存",     "  K3 編集画面", "  K4 英和／和英切替え",
        "  K5 問題の最初へ", "  N1 ---------------- (disabled)", "  Exit1 終了", "K6 お知らせ", "  K7 バージョン情報",
    };
    QCOMPARE(tree, expected);
}

void TestQuiz::wordTextShownAsWritten()
{
    // Entry 0 becomes R&D with answer x&y, and entry 1's answer is markup with a doubled '&', to
    // show nothing is taken as a mnemonic or rich text.
    QByteArrayList lines = Entries(4);
    lines[0] = "R&D";
    lines[1] = "x&y";
    lines[3] = "<b>&&</b>";
    Load(lines);
    QCOMPARE(Label("Label6")->text(), QStringLiteral("R&D"));
    QCOMPARE(Label("Label5")->text(), QStringLiteral("x&y"));
    QVERIFY(!Label("Label6")->buddy());
    QCOMPARE(Label("Label6")->textFormat(), Qt::PlainText);
    // A button reads "&&" as one literal '&' and takes no Alt shortcut from it.
    QPushButton *answer = Slot(AnswerSlot());
    // Answer x&y shows on its button escaped to x&&y.
    QCOMPARE(answer->text(), QStringLiteral("x&&y"));
    QVERIFY(answer->shortcut().isEmpty());
    // The next slot holds entry 1's answer, its two '&' doubled to four.
    QPushButton *next = Slot(AnswerSlot() % 4 + 1);
    QCOMPARE(next->text(), QStringLiteral("<b>&&&&</b>"));
    QVERIFY(next->shortcut().isEmpty());
    // Alt+Y must not press it, where a real mnemonic would.
    Form->activateWindow();
    // Key clicks reach the window only while it is active.
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    QTest::keyClick(Form->windowHandle(), Qt::Key_Y, Qt::AltModifier);
    QVERIFY(!answer->isDown());
    // A real mnemonic on the same button shows Alt+Y does press it when one exists, so the check
    // above is not passing by default.
    answer->setText(QStringLiteral("&y"));
    QTest::keyClick(Form->windowHandle(), Qt::Key_Y, Qt::AltModifier);
    QVERIFY(answer->isDown());
    // The shortcut's press completes later, so the right verdict is polled for.
    QTRY_COMPARE(Label("Label1")->text(), Correct);
    // The memorised box names the word as written too.
    Seam->Answer(TModalResult::Cancel);
    // Cancel leaves the list alone; only the box text is checked.
    Click("Sakujo");
    QCOMPARE(Seam->Boxes.first().Text, QStringLiteral("R&D を末尾に移動します。"));
}

void TestQuiz::longLinesAreCutAtTheEdge()
{
    // 200 wide letters run far past any label or button.
    QByteArrayList lines = Entries(4);
    lines[0] = QByteArray(200, 'W');
    lines[1] = QByteArray(200, 'M');
    Load(lines);
    // Grown to the panel's inner edge (its 1-pixel frame stays visible), on one line.
    QCOMPARE(Label("Label6")->geometry(), QRect(16, 8, 328 - 16, 26));
    // The panel's inner edge is at x 328, one pixel inside its 329 width, so the label starting at
    // x 152 grows to 176.
    QCOMPARE(Label("Label5")->geometry(), QRect(152, 48, 328 - 152, 17));
    // Buttons keep their size and cut their text instead.
    QCOMPARE(Slot(AnswerSlot())->geometry().size(), QSize(281, 25));
    QCOMPARE(Slot(AnswerSlot())->text(), QString(200, QLatin1Char('M')));
    // A short line brings a label back to its designed width, never below it.
    Load(Entries(4));
    // Reloading a short list shrinks both labels back.
    QCOMPARE(Label("Label6")->geometry(), QRect(16, 8, 304, 26));
    QCOMPARE(Label("Label5")->geometry(), QRect(152, 48, 35, 17));
    // The verdict, wider than its designed 35 pixels, grows to show in full.
    QTest::mouseClick(Slot(AnswerSlot()), Qt::LeftButton);
    // The verdict label is resized to its size hint after judging.
    QCOMPARE(Label("Label1")->width(), Label("Label1")->sizeHint().width());
    QVERIFY(Label("Label1")->width() > 35);
}

void TestQuiz::loadCancelled()
{
    // Revealing first disables the buttons.
    Click("Miru");
    // Cancels the open dialog.
    Seam->Cancel();
    Click("Yomikomi");
    QCOMPARE(Seam->FileDialogs.size(), 1);
    const auto &run = Seam->FileDialogs.first();
    QCOMPARE(run.Kind, TFileDialogKind::Open);
    QCOMPARE(run.Owner, Form.get());
    QCOMPARE(run.FileName, QString());
    // Description and pattern pairs for .dat and .txt separated by pipes, with the first
    // preselected.
    QCOMPARE(run.Filter, QStringLiteral("ﾃﾞｰﾀ(*.dat)|*.dat|ﾃｷｽﾄ(*.txt)|*.txt"));
    QCOMPARE(run.FilterIndex, 1);
    QCOMPARE(run.DefaultExt, QStringLiteral("dat"));
    QCOMPARE(Form->State().WordList->Count(), 0);
    QCOMPARE(Form->State().FileName, QString());
    // A cancelled load changes nothing: empty list, no name, the title with its leading mark.
    QCOMPARE(Form->windowTitle(), QStringLiteral("☆Sorvik"));
    // Yet the buttons the reveal disabled are enabled again.
    QCOMPARE(Enabled(), (QList<bool>{true, true, true, true}));
}

void TestQuiz::loadRetryAndCancel()
{
    const QString good = Write(FileBytes(Entries(5)), QStringLiteral("good.dat"));
    const QString missing = Dir->filePath(QStringLiteral("missing.dat"));
    const QString other = Write(FileBytes(Entries(6)), QStringLiteral("other.dat"));
    // Missing, Retry, then a good file.
    Seam->Choose(missing).Answer(TModalResult::Retry).Choose(good);
    // Scripted in order: the dialog gets the missing path, the error box gets Retry, the dialog
    // runs again and gets the good file.
    Click("Yomikomi");
    QCOMPARE(Seam->Boxes.size(), 1);
    const TMessageBoxRequest &box = Seam->Boxes.first();
    QCOMPARE(box.Owner, Form.get());
    // The box names the path that failed.
    QCOMPARE(box.Text, QStringLiteral("ﾌｧｲﾙ ") + missing + QStringLiteral(" は開けません"));
    QCOMPARE(box.Caption, QStringLiteral("ok"));
    QCOMPARE(box.Buttons, TMsgButtons::RetryCancel);
    QCOMPARE(box.Icon, TMsgIcon::None);
    QCOMPARE(Seam->FileDialogs.size(), 2);
    // The retry dialog is preset with the failed path.
    QCOMPARE(Seam->FileDialogs.at(1).FileName, missing);
    QCOMPARE(Form->State().FileName, good);
    // Five entries, ten lines.
    QCOMPARE(Form->State().WordList->Count(), 10);
    QCOMPARE(Form->windowTitle(), QStringLiteral("Sorvik(") + good + QStringLiteral(")"));

    // In the middle of an answered question: missing, then Cancel.
    Click("Susumeru");
    // Advance, then reveal, so a failed load must leave this state intact.
    Click("Miru");
    Seam->ClearRecord();
    Seam->Choose(missing).Answer(TModalResult::Cancel);
    Click("Yomikomi");
    // The open dialog starts from the loaded file's name.
    QCOMPARE(Seam->FileDialogs.first().FileName, good);
    QCOMPARE(Seam->Boxes.size(), 1);
    QCOMPARE(Form->State().WordList->Count(), 10);
    // A cancelled retry keeps the list, position, tallies and title of the file already loaded.
    QCOMPARE(Form->State().Position, 2);
    QCOMPARE(Label("Label3")->text(), QStringLiteral("1"));
    QCOMPARE(Label("Label6")->text(), QStringLiteral("q1"));
    QCOMPARE(Form->windowTitle(), QStringLiteral("Sorvik(") + good + QStringLiteral(")"));
    QCOMPARE(Form->State().FileName, missing); // the failed path presets the next dialogs
    // The buttons the reveal disabled come back enabled.
    QCOMPARE(Enabled(), (QList<bool>{true, true, true, true}));

    // A folder cannot be opened either; the next run is preset with the failed path.
    Seam->ClearRecord();
    // The temporary folder itself, chosen as a file, fails like a missing one; Retry then loads
    // other.dat.
    Seam->Choose(Dir->path()).Answer(TModalResult::Retry).Choose(other);
    Click("Yomikomi");
    QCOMPARE(Seam->FileDialogs.first().FileName, missing);
    QCOMPARE(Seam->Boxes.first().Text, QStringLiteral("ﾌｧｲﾙ ") + Dir->path() + QStringLiteral(" は開けません"));
    // Six entries, twelve lines.
    QCOMPARE(Form->State().WordList->Count(), 12);
}

void TestQuiz::save()
{
    // An empty list opens no dialog.
    Click("Hozon");
    QCOMPARE(Seam->FileDialogs.size(), 0);

    // Once a list is loaded the save dialog does open.
    Load(Entries(4));
    const QString loaded = Form->State().FileName;
    Seam->ClearRecord();
    // The save dialog is cancelled, to check only how it was set up.
    Seam->Cancel();
    Click("Hozon");
    QCOMPARE(Seam->FileDialogs.size(), 1);
    const auto &run = Seam->FileDialogs.first();
    QCOMPARE(run.Kind, TFileDialogKind::Save);
    QCOMPARE(run.Owner, Form.get());
    // Preset with the loaded file's name and asking before overwriting.
    QCOMPARE(run.FileName, loaded);
    QVERIFY(run.OverwritePrompt);
    QCOMPARE(run.Filter, QStringLiteral("ﾃﾞｰﾀ(*.dat)|*.dat|ﾃｷｽﾄ(*.txt)|*.txt"));
    QCOMPARE(run.FilterIndex, 1);
    QCOMPARE(run.DefaultExt, QStringLiteral("dat"));
    // A cancelled save keeps file name and title.
    QCOMPARE(Form->State().FileName, loaded);
    QCOMPARE(Form->windowTitle(), QStringLiteral("Sorvik(") + loaded + QStringLiteral(")"));

    // Saved in its current order, CR LF after every line; nothing of the quiz changes.
    Click("Button6");
    // After the swap this advance ends the run, which the save must leave as it is.
    Click("Susumeru");
    const QString target = Dir->filePath(QStringLiteral("saved.dat"));
    Seam->Choose(target);
    Click("Hozon");
    // The written bytes show the swapped pairs, each line followed by CR LF.
    QCOMPARE(ReadBytes(target), QByteArray("a0\r\nq0\r\na1\r\nq1\r\na2\r\nq2\r\na3\r\nq3\r\n"));
    // A successful save adopts the new path as file name and title.
    QCOMPARE(Form->State().FileName, target);
    QCOMPARE(Form->windowTitle(), QStringLiteral("Sorvik(") + target + QStringLiteral(")"));
    QCOMPARE(Label("Label6")->text(), QStringLiteral("終了"));
    QCOMPARE(Form->State().Position, -2);
    // The loaded file is untouched.
    QCOMPARE(ReadBytes(loaded), FileBytes(Entries(4)));
}

void TestQuiz::saveFailure()
{
    Load(Entries(4));
    // A folder that does not exist, so creating the file fails.
    const QString target = Dir->filePath(QStringLiteral("no-such-folder/saved.dat"));
    // Ok answers the failure box.
    Seam->Choose(target).Answer(TModalResult::Ok);
    Click("Hozon");
    QCOMPARE(Seam->Boxes.size(), 1);
    QCOMPARE(Seam->Boxes.first().Text, QStringLiteral("ﾌｧｲﾙ ") + target + QStringLiteral(" を作成できません."));
    QCOMPARE(Seam->Boxes.first().Caption, QStringLiteral("Tavi"));
    // The new name was taken before the write failed.
    QCOMPARE(Form->State().FileName, target);
    QCOMPARE(Form->windowTitle(), QStringLiteral("Sorvik(") + target + QStringLiteral(")"));
}

void TestQuiz::captionKeepsPath()
{
    // "[*]" in a widget title is Qt's placeholder for the modified mark; a path holding it must
    // still reach the platform window's title in full.
    const QString path = Write(FileBytes(Entries(4)), QStringLiteral("week[*]1.dat"));
    Seam->Choose(path);
    Click("Yomikomi");
    QCOMPARE(Form->State().FileName, path);
    QVERIFY(Form->windowHandle());
    QCOMPARE(Form->windowHandle()->title(), QStringLiteral("Sorvik(") + path + QStringLiteral(")"));
}

void TestQuiz::wiring_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("effect");
    // Each row names a button or menu action and the effect proving it is connected; a button and
    // menu entry for one command share an effect.
    const QList<QPair<const char *, const char *>> rows{
        {"Susumeru", "next"},     {"Miru", "reveal"},     {"Button1", "answer 1"}, {"Button2", "answer 2"},
        {"Button3", "answer 3"},  {"Button4", "answer 4"}, {"Sakujo", "memorised"}, {"Button6", "swap"},
        {"K4", "swap"},           {"K5", "first"},        {"Yomikomi", "load"},    {"Open1", "load"},
        {"Hozon", "save"},        {"K2", "save"},         {"Tojiru", "close"},     {"Exit1", "close"},
        {"Button5", "editor"},    {"K3", "editor"},       {"K7", "about"},
    };
    for (const auto &r : rows)
        QTest::newRow(r.first) << QString::fromLatin1(r.first) << QString::fromLatin1(r.second);
}

void TestQuiz::wiring()
{
    QFETCH(QString, source);
    QFETCH(QString, effect);
    Load(Entries(6));
    // The answer on Button2 makes answer 2 right and the others wrong.
    Random.Seed(SeedFor(2)); // the answer on Button2
    // The run now asks q1, so next shows q2 and first shows q0.
    Click("Susumeru");
    // Form2 and AboutBox are set to plain hidden widgets so the editor and about commands have
    // windows to show.
    Form2 = new QWidget;
    AboutBox = new QWidget;
    // Commands that open a box or a dialog get their answer queued first.
    if (effect == QLatin1String("memorised"))
        Seam->Answer(TModalResult::No);
    if (effect == QLatin1String("load") || effect == QLatin1String("save"))
        Seam->Cancel();
    // Forgets the load's dialog so the checks count only the command's own.
    Seam->ClearRecord();

    // A name matching no button is looked up as a menu action.
    if (auto *button = Form->findChild<QPushButton *>(source))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        Form->findChild<QAction *>(source)->trigger();

    if (effect == QLatin1String("next")) {
        QCOMPARE(Label("Label6")->text(), QStringLiteral("q2"));
    } else if (effect == QLatin1String("reveal")) {
        QVERIFY(Label("Label5")->isVisible());
        QCOMPARE(Enabled(), (QList<bool>{false, false, false, false}));
    } else if (effect.startsWith(QLatin1String("answer"))) {
        // The slot number is the effect's last character.
        const int k = effect.back().digitValue();
        QCOMPARE(Label("Label1")->text(), k == 2 ? Correct : Wrong);
        QCOMPARE(Enabled().count(true), 1);
        QVERIFY(Slot(k)->isEnabled());
    } else if (effect == QLatin1String("memorised")) {
        QCOMPARE(Seam->Boxes.size(), 1);
        QCOMPARE(Seam->Boxes.first().Caption, QStringLiteral("移動"));
    } else if (effect == QLatin1String("swap")) {
        QCOMPARE(Form->State().WordList->Get(0), QByteArray("a0"));
        QCOMPARE(Label("Label6")->text(), QStringLiteral("a0"));
    } else if (effect == QLatin1String("first")) {
        QCOMPARE(Label("Label4")->text(), QStringLiteral("第 １ 問"));
        QCOMPARE(Label("Label6")->text(), QStringLiteral("q0"));
    } else if (effect == QLatin1String("load") || effect == QLatin1String("save")) {
        QCOMPARE(Seam->FileDialogs.size(), 1);
        QCOMPARE(Seam->FileDialogs.first().Kind,
                 effect == QLatin1String("load") ? TFileDialogKind::Open : TFileDialogKind::Save);
    } else if (effect == QLatin1String("close")) {
        QVERIFY(!Form->isVisible()); // not the main window here: only hidden
    } else if (effect == QLatin1String("editor")) {
        // The editor shows beside the quiz window, which stays visible.
        QVERIFY(Form2->isVisible());
        QVERIFY(!AboutBox->isVisible());
        QVERIFY(Form->isVisible());
    } else if (effect == QLatin1String("about")) {
        QVERIFY(AboutBox->isVisible());
        QVERIFY(!Form2->isVisible());
    } else {
        QFAIL("unknown effect");
    }
    // Without the other windows (as while they are created) nothing happens.
    if (effect == QLatin1String("editor") || effect == QLatin1String("about")) {
        // Both windows are removed before running the commands again; cleanup's later delete of
        // null does nothing.
        delete Form2;
        delete AboutBox;
        Form2 = AboutBox = nullptr;
        Form->findChild<QAction *>(QStringLiteral("K7"))->trigger();
        Click("Button5");
    }
}

void TestQuiz::roundTrip()
{
    // TAVI_TEST_DATA is joined to the file name as a string literal.
    const QString fixture = QStringLiteral(TAVI_TEST_DATA "/quiz_words.dat");
    const QByteArray original = ReadBytes(fixture);
    // Copied into the temporary folder, so loading and saving never touch the fixture.
    const QString source = Write(original, QStringLiteral("words.dat"));
    Seam->Choose(source);
    Click("Yomikomi");
    QCOMPARE(Label("Label6")->text(), QStringLiteral("dog"));
    QCOMPARE(Label("Label5")->text(), QStringLiteral("犬"));
    // The fixture's first entry is dog with a Cp932 answer; two slots on from the answer,
    // wrapping, sits the answer of the third entry.
    QCOMPARE(Slot(AnswerSlot())->text(), QStringLiteral("犬"));
    QCOMPARE(Slot((AnswerSlot() + 1) % 4 + 1)->text(), QStringLiteral("研究開発"));

    // Answer right, then mark "dog" memorised: it moves to the end.
    QTest::mouseClick(Slot(AnswerSlot()), Qt::LeftButton);
    QCOMPARE(Label("Label1")->text(), Correct);
    // Yes moves dog to the end, and the right verdict showing is tallied.
    Seam->Answer(TModalResult::Yes);
    Click("Sakujo");
    QCOMPARE(Label("Label2")->text(), QStringLiteral("1"));
    QCOMPARE(Label("Label6")->text(), QStringLiteral("cat"));
    // A byte without a character is shown as a stand-in and saved back as it was.
    QCOMPARE(Slot((AnswerSlot() + 2) % 4 + 1)->text(), QString(QStringLiteral("魚") + QChar(0xF7FD)));

    const QString target = Dir->filePath(QStringLiteral("memorised.dat"));
    Seam->Choose(target);
    Click("Hozon");
    // Split on LF only, so any CR stays at the end of its line and must be written back as read.
    const QByteArrayList lines = original.split('\n');
    QByteArray expected;
    for (int i = 2; i < 10; ++i)
        expected += lines.at(i) + '\n';
    expected += lines.at(0) + '\n' + lines.at(1) + '\n';
    QCOMPARE(ReadBytes(target), expected);
    // The loaded copy is not rewritten by a save to another name.
    QCOMPARE(ReadBytes(source), original);
}

// ---------------------------------------------------------------- screen readers

// Each command says once what it changed on the window, built from what the window
// shows. Steps: load (q0..q4 / a0..a4), right, wrong, show, next, first, swap,
// memorised (answered Yes) and no (answered No).
void TestQuiz::announcements_data()
{
    // Each row lists its steps and every text said, in order.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("said");
    QTest::newRow("load") << QStringList{"load"} << QStringList{"第 1 問 q0"};
    QTest::newRow("right answer") << QStringList{"load", "right"} << QStringList{"第 1 問 q0", "正 解！"};
    QTest::newRow("wrong answer, with the right one")
        << QStringList{"load", "wrong"} << QStringList{"第 1 問 q0", "残 念 a0"};
    QTest::newRow("show answer") << QStringList{"load", "show"} << QStringList{"第 1 問 q0", "a0"};
    QTest::newRow("next question") << QStringList{"load", "next"} << QStringList{"第 1 問 q0", "第 2 問 q1"};
    // The end-of-run text carries both tallies.
    QTest::newRow("end of a run")
        << QStringList{"load", "right", "next", "wrong", "next"}
        << QStringList{"第 1 問 q0", "正 解！", "第 2 問 q1", "残 念 a1", "終了 正答数 1 問題数 2"};
    QTest::newRow("new run") << QStringList{"load", "next", "next", "next"}
                             << QStringList{"第 1 問 q0", "第 2 問 q1", "終了 正答数 0 問題数 2", "第 1 問 q0"};
    // Going back to the first question is said with the full-width digit the window shows.
    QTest::newRow("back to the first")
        << QStringList{"load", "next", "first"} << QStringList{"第 1 問 q0", "第 2 問 q1", "第 １ 問 q0"};
    // A swap keeps the question number and says the swapped question at Position 0.
    QTest::newRow("swap") << QStringList{"load", "next", "swap"} << QStringList{"第 1 問 q0", "第 2 問 q1", "第 2 問 a0"};
    QTest::newRow("memorised") << QStringList{"load", "memorised"} << QStringList{"第 1 問 q0", "第 2 問 q1"};
    // Declined, the rebuilt question is said again.
    QTest::newRow("memorised, declined") << QStringList{"load", "no"} << QStringList{"第 1 問 q0", "第 1 問 q0"};
}

void TestQuiz::announcements()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, said);
    // Activated first, since texts wait while the window is inactive, as
    // announcementWaitsForTheWindow shows.
    Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    // Attached after activation and before the first step.
    ListeningScreenReader reader(Form.get());
    for (const QString &step : steps) {
        if (step == QLatin1String("load")) {
            Load(Entries(5));
        } else if (step == QLatin1String("right")) {
            QTest::mouseClick(Slot(AnswerSlot()), Qt::LeftButton);
        } else if (step == QLatin1String("wrong")) {
            QTest::mouseClick(Slot(AnswerSlot() % 4 + 1), Qt::LeftButton);
        } else if (step == QLatin1String("show")) {
            Click("Miru");
        } else if (step == QLatin1String("next")) {
            Click("Susumeru");
        } else if (step == QLatin1String("first")) {
            Action("K5")->trigger();
        } else if (step == QLatin1String("swap")) {
            Click("Button6");
        } else {
            Seam->Answer(step == QLatin1String("memorised") ? TModalResult::Yes : TModalResult::No);
            Click("Sakujo");
        }
        // Lets any queued show happen before the next step.
        QCoreApplication::processEvents();
    }
    QCOMPARE(reader.Said, said);
}

// Said while a dialog has the window inactive, a text waits until the window is
// active again, and is said once.
void TestQuiz::announcementWaitsForTheWindow()
{
    Load(Entries(5));
    // Another active window makes the quiz window inactive.
    auto *other = new QWidget;
    other->show();
    other->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(other));
    ListeningScreenReader reader(Form.get());
    // Called straight: a click would activate the window.
    Form->SusumeruClick(nullptr);
    Form->MiruClick(nullptr);
    // Nothing is said while the quiz window is inactive.
    QCoreApplication::processEvents();
    QCOMPARE(reader.Said, QStringList());
    Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    // Only the last text waits: the advance's question text is replaced by the reveal's answer.
    QTRY_COMPARE(reader.Said, QStringList{"a1"});
    // A second round of events must not say it again.
    QCoreApplication::processEvents();
    QCOMPARE(reader.Said, QStringList{"a1"});
    // Deleted by hand, as it has no parent.
    delete other;
}

// The announcer is a notification to screen readers, and nothing on the screen:
// one pixel that draws nothing, takes no focus and lets the mouse through.
void TestQuiz::announcerShowsNothing()
{
    Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    Load(Entries(5));
    auto *announcer = Form->findChild<Announcer *>();
    QVERIFY(announcer);
    // Exposed to accessibility as a notification.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(announcer);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Notification);
    QCOMPARE(announcer->size(), QSize(1, 1));
    QCOMPARE(announcer->focusPolicy(), Qt::NoFocus);
    QVERIFY(announcer->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Hidden first, so Announce must show it again.
    announcer->hide();
    // Announcing must leave every pixel of the window as it was.
    const QImage before = Form->grab().toImage();
    announcer->Announce(QStringLiteral("第 1 問 q0"));
    QVERIFY(announcer->isVisible());
    QCOMPARE(Form->grab().toImage(), before);
}

TAVI_TEST_MAIN(TestQuiz)
#include "test_quiz.moc"

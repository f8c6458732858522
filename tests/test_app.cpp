// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up, the window set, the report during start-up and the about box.
#include "Application.h"
#include "Forms.h"
#include "HelpText.h"
#include "ScriptedDialogs.h"
#include "StartUp.h"
#include "TestMain.h"
#include "Windows.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>

// Each test runs in a temporary working folder of its own, made by init and removed by cleanup.
// The program looks for help.txt in that folder.
class TestApp : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startUpOrderAndHelpText_data();
    void startUpOrderAndHelpText();
    void closingTheMainWindowEndsTheProgram();
    void secondaryWindowsOnlyHide();
    void aboutBoxCentredFirstThenWhereLeft();
    void aboutBoxOkBringsTheQuizWindowForward();
    void aboutBoxMemoTakesEnter();
    void aboutBoxIgnoresEscape();
    void aboutBoxOpensAtTheTopOfTheHelp();
    void aboutBoxPanelIsEtched();
    void editorSaveReachesTheQuizThroughAFile();
    void windowsLookTheSameUnderADarkTheme_data();
    void windowsLookTheSameUnderADarkTheme();
    void labelsAsTallAsTheirFont();
    void screenReadersNameBoxesAndNumbers_data();
    void screenReadersNameBoxesAndNumbers();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void f10OpensTheMenuBar_data();
    void f10OpensTheMenuBar();
    void installedHelpTextWhereTheWorkingFolderHasNone_data();
    void installedHelpTextWhereTheWorkingFolderHasNone();

private:
    void Start(const QByteArray *helpText);
    QMap<QString, QImage> GrabWindows();
    // Owned raw: created in init and deleted in cleanup once Program is gone.
    QTemporaryDir *Dir = nullptr;
    QString OldCwd;
    // Optional, so cleanup can destroy the start-up's windows and Start can build fresh ones, even
    // twice in one test.
    std::optional<StartUp> Program;
};

void TestApp::init()
{
    OldCwd = QDir::currentPath();
    Dir = new QTemporaryDir;
    QDir::setCurrent(Dir->path());
}

// The start-up is destroyed first, then the old working folder is entered again. Only after that
// is the temporary folder deleted, so it is never the current folder when removed.
void TestApp::cleanup()
{
    Program.reset();
    QDir::setCurrent(OldCwd);
    delete Dir;
    Dir = nullptr;
}

// Writes help.txt (unless null) into the working folder and runs the start-up.
void TestApp::Start(const QByteArray *helpText)
{
    // With null, no help.txt exists in the fresh folder, and the start-up reports that it cannot
    // open it.
    if (helpText) {
        QFile f(QStringLiteral("help.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(*helpText);
    }
    // emplace destroys any earlier StartUp before constructing the new one; CreateWindows then
    // builds Form1, Form2 and AboutBox.
    Program.emplace().CreateWindows();
}

// Each row gives the file's presence and bytes, the report's text, and the memo's text afterwards.
// Where the text is not loaded, the memo keeps the text "Memo1".
void TestApp::startUpOrderAndHelpText_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("report"); // empty: none
    QTest::addColumn<QString>("memo");
    const QString memoTooLarge = QStringLiteral("文字列の大きさが ﾒﾓ の制限を越えました.");
    QTest::newRow("missing") << false << QByteArray() << QStringLiteral("ﾌｧｲﾙ help.txt は開けません.")
                             << QStringLiteral("Memo1");
    QTest::newRow("empty") << true << QByteArray() << QString() << QString();
    QTest::newRow("CR LF") << true << QByteArray("a\r\nb\r\n") << QString() << QStringLiteral("a\nb\n");
    QTest::newRow("LF only") << true << QByteArray("a\nb\n") << QString() << QStringLiteral("a\nb\n");
    QTest::newRow("CR only") << true << QByteArray("a\rb\r") << QString() << QStringLiteral("a\nb\n");
    // LF ends the first line and the CR right after it ends an empty one, so the memo shows a
    // blank line between a and b.
    QTest::newRow("LF CR is two breaks") << true << QByteArray("a\n\rb") << QString() << QStringLiteral("a\n\nb");
    QTest::newRow("Shift-JIS") << true << QByteArray("\x8e\x67\x82\xa2\x95\xfb\r\n") << QString()
                               << QStringLiteral("使い方\n");
    // The byte after a lead byte is no break, in the text shown too: one line.
    QTest::newRow("lead byte before CR") << true << QByteArray("A\x81\rB") << QString() << QStringLiteral("A\uF781B");
    QTest::newRow("lead byte before LF") << true << QByteArray("A\x81\nB") << QString() << QStringLiteral("A\uF781B");
    QTest::newRow("lead byte before CR LF") << true << QByteArray("A\x81\r\nB") << QString()
                                            << QStringLiteral("A\uF781\nB");
    QTest::newRow("NUL ends the text") << true << QByteArray("ab\ncd\0ef", 8) << QString() << QStringLiteral("ab\ncd");
    // Limit + 1 bytes exceed the limit as read. The next row stays within it as read, but each LF
    // counts as CR LF: with a Limit of 10, 6 LFs become 12 bytes, over 10.
    QTest::newRow("over the limit") << true << QByteArray(HelpText::Limit + 1, 'x') << memoTooLarge
                                    << QStringLiteral("Memo1");
    QTest::newRow("over the limit once breaks are CR LF") << true << QByteArray(HelpText::Limit / 2 + 1, '\n')
                                                          << memoTooLarge << QStringLiteral("Memo1");
}

void TestApp::startUpOrderAndHelpText()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, content);
    QFETCH(QString, report);
    QFETCH(QString, memo);
    // Declared before Start so that it catches the report made during start-up. An answer is
    // scripted only for rows that expect a report, so any other box lands in Errors.
    ScriptedDialogs seam;
    if (!report.isEmpty())
        seam.Answer(TModalResult::Ok);
    // The report comes while the about box is created: after the two others,
    // before any window is visible.
    seam.OnMessageBox = [](const TMessageBoxRequest &) {
        QVERIFY(Form1 && Form2 && AboutBox);
        QVERIFY(!Form1->isVisible() && !Form2->isVisible() && !AboutBox->isVisible());
    };
    Start(present ? &content : nullptr);
    QVERIFY2(seam.Errors.isEmpty(), qPrintable(seam.Errors.join('\n')));
    QCOMPARE(seam.Boxes.size(), report.isEmpty() ? 0 : 1);
    if (!report.isEmpty()) {
        QCOMPARE(seam.Boxes.first().Text, report);
        QCOMPARE(seam.Boxes.first().Caption, QStringLiteral("Tavi"));
        QCOMPARE(seam.Boxes.first().Icon, TMsgIcon::Stop);
    }
    QCOMPARE(AboutForm()->findChild<QPlainTextEdit *>("Memo1")->toPlainText(), memo);

    QCOMPARE(Application::MainForm(), Form1);
    QVERIFY(qobject_cast<TForm1 *>(Form1));
    QVERIFY(qobject_cast<TForm2 *>(Form2));
    QVERIFY(qobject_cast<TAboutBox *>(AboutBox));
    // Owned by no other window and no dialog, so that no window manager keeps one
    // above another; the about box keeps its dialog frame.
    for (QWidget *form : {Form1, Form2, AboutBox}) {
        // A null parent with plain Qt::Window type means no window is owned by another.
        QCOMPARE(form->parentWidget(), nullptr);
        QCOMPARE(form->windowType(), Qt::Window);
    }
    const Qt::WindowFlags frame = AboutBox->windowFlags();
    // With CustomizeWindowHint set, only the hints listed are shown: a close button, and neither
    // minimise nor maximise.
    QVERIFY(frame & Qt::CustomizeWindowHint);
    QVERIFY(frame & Qt::WindowCloseButtonHint);
    QVERIFY(!(frame & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(Form1->windowIconText(), QStringLiteral("Tavi"));
    QCOMPARE(Form1->windowTitle(), QStringLiteral("☆Sorvik"));
    QCOMPARE(Form2->windowTitle(), QStringLiteral("単語編集"));
    QCOMPARE(AboutBox->windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
}

// No Start here: RunProgram does its own start-up, so help.txt is written by hand and no report
// appears. The single-shot timer fires once the event loop runs. It shows the two other windows,
// then closes Form1, and RunProgram returns 0 with the others still open.
void TestApp::closingTheMainWindowEndsTheProgram()
{
    const QByteArray help("help");
    QFile f(QStringLiteral("help.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(help);
    f.close();
    ScriptedDialogs seam;
    bool othersWereOpen = false;
    QTimer::singleShot(0, [&] {
        Forms::Show(Form2);
        Forms::Show(AboutBox);
        othersWereOpen = Form1->isVisible() && Form2->isVisible() && AboutBox->isVisible();
        Forms::Close(Form1);
    });
    QCOMPARE(RunProgram(), 0);
    QVERIFY(othersWereOpen);
    QVERIFY(seam.Boxes.isEmpty());
}

void TestApp::secondaryWindowsOnlyHide()
{
    ScriptedDialogs seam;
    // Start(nullptr) leaves no help.txt, so the start-up's report needs this answer.
    seam.Answer(TModalResult::Ok);
    Start(nullptr);
    Form1->show();
    Forms::Show(Form2);
    Forms::Show(AboutBox);
    Forms::Close(Form2);
    Forms::Close(AboutBox);
    QVERIFY(Form2->isHidden() && AboutBox->isHidden());
    QVERIFY(Form1->isVisible());
    Forms::Show(Form2);
    QVERIFY(Form2->isVisible());
    // Showing a minimised window restores it.
    Form2->showMinimized();
    Forms::Show(Form2);
    QVERIFY(!Form2->isMinimized());
}

void TestApp::aboutBoxCentredFirstThenWhereLeft()
{
    ScriptedDialogs seam;
    seam.Answer(TModalResult::Ok);
    Start(nullptr);
    Form1->show();
    Forms::Show(AboutBox);
    const QRect screen = AboutBox->screen()->geometry();
    const QRect frame = AboutBox->frameGeometry();
    // Centred on the screen: with a 1024-wide screen and a 336-wide frame, left is (1024 - 336) /
    // 2 = 344.
    QCOMPARE(frame.left(), (screen.width() - frame.width()) / 2);
    QCOMPARE(frame.top(), (screen.height() - frame.height()) / 2);
    QCOMPARE(AboutBox->geometry().size(), QSize(336, 213));

    // After a move, OK and a second show, the box stays at 10, 20: the centring happens only on
    // the first show.
    AboutBox->move(10, 20);
    AboutForm()->findChild<QPushButton *>("OKButton")->click();
    QVERIFY(AboutBox->isHidden());
    Forms::Show(AboutBox);
    QCOMPARE(AboutBox->pos(), QPoint(10, 20));
}

void TestApp::aboutBoxOkBringsTheQuizWindowForward()
{
    ScriptedDialogs seam;
    seam.Answer(TModalResult::Ok);
    Start(nullptr);
    Form1->show();
    Forms::Show(Form2);
    Forms::Show(AboutBox);
    // The box must be active before the click, so that the activation check after OK is not
    // satisfied by the earlier state.
    QVERIFY(QTest::qWaitForWindowActive(AboutBox));
    QTest::mouseClick(AboutForm()->findChild<QPushButton *>("OKButton"), Qt::LeftButton);
    QVERIFY(AboutBox->isHidden());
    // Form1 becomes active after OK, although Form2 was shown after it, and Form2 stays open.
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QVERIFY(Form2->isVisible());
}

void TestApp::aboutBoxMemoTakesEnter()
{
    QByteArray help("ab");
    Start(&help);
    Forms::Show(AboutBox);
    auto *memo = AboutForm()->findChild<QPlainTextEdit *>("Memo1");
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    // Return in the memo inserts a line break rather than pressing OK; the box stays open.
    QTest::keyClick(memo, Qt::Key_Return);
    QVERIFY(AboutBox->isVisible());
    QCOMPARE(memo->toPlainText(), QStringLiteral("ab\n"));
}

// Only OK, the close box, the window menu and Alt+F4 hide the box: Escape, from
// the text area or the button, leaves it open; a close request hides it.
void TestApp::aboutBoxIgnoresEscape()
{
    QByteArray help("ab");
    Start(&help);
    Forms::Show(AboutBox);
    QVERIFY(QTest::qWaitForWindowActive(AboutBox));
    for (const char *name : {"Memo1", "OKButton"}) {
        auto *w = AboutForm()->findChild<QWidget *>(QLatin1String(name));
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY2(AboutBox->isVisible(), name);
    }
    // close() sends the same close request as the close box.
    AboutBox->close();
    QVERIFY(AboutBox->isHidden());
}

// A help text longer than the box: it opens on the first line, the cursor before it.
void TestApp::aboutBoxOpensAtTheTopOfTheHelp()
{
    QByteArray help;
    // 60 CR LF lines, more than the box shows; a scroll-bar maximum above 0 proves the overflow.
    for (int i = 1; i <= 60; ++i)
        help += "line " + QByteArray::number(i) + "\r\n";
    Start(&help);
    Forms::Show(AboutBox);
    QVERIFY(QTest::qWaitForWindowExposed(AboutBox));
    auto *memo = AboutForm()->findChild<QPlainTextEdit *>("Memo1");
    QCOMPARE(memo->textCursor().position(), 0);
    QVERIFY(memo->verticalScrollBar()->maximum() > 0);
    QCOMPARE(memo->verticalScrollBar()->value(), 0);
    // The point 4, 4 near the memo's top-left corner lies on the first line, so the view shows the
    // top.
    QCOMPARE(memo->cursorForPosition(QPoint(4, 4)).block().text(), QStringLiteral("line 1"));
}

void TestApp::aboutBoxPanelIsEtched()
{
    const QByteArray help("help");
    Start(&help);
    auto *panel = AboutForm()->findChild<QFrame *>(QStringLiteral("Panel1"));
    // The contents rect is inset by 2 on each side: 321 - 4 = 317 and 169 - 4 = 165, one pixel per
    // bevel.
    QCOMPARE(panel->geometry(), QRect(8, 8, 321, 169));
    QCOMPARE(panel->contentsRect(), QRect(2, 2, 317, 165));
    // Outer bevel lowered (shadow above and left, light below and right), inner
    // bevel raised (the other way round): two lines all round.
    const QImage image = panel->grab().toImage();
    const QRgb shadow = panel->palette().color(QPalette::Dark).rgb();
    const QRgb light = panel->palette().color(QPalette::Light).rgb();
    // Each edge is sampled at its middle, at depths 0 and 1, giving eight pixels that alternate
    // shadow and light.
    const int w = image.width(), h = image.height(), x = w / 2, y = h / 2;
    const QList<QRgb> edges{image.pixel(x, 0), image.pixel(x, 1), image.pixel(0, y), image.pixel(1, y),
                            image.pixel(x, h - 2), image.pixel(x, h - 1), image.pixel(w - 2, y), image.pixel(w - 1, y)};
    QCOMPARE(edges, QList<QRgb>({shadow, light, shadow, light, shadow, light, shadow, light}));
}

void TestApp::editorSaveReachesTheQuizThroughAFile()
{
    QByteArray help("help");
    Start(&help);
    QByteArray words;
    for (int i = 0; i < 4; ++i)
        words += "q" + QByteArray::number(i) + "\r\na" + QByteArray::number(i) + "\r\n";
    QFile list(QStringLiteral("words.dat"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(words);
    list.close();
    const QString path = QDir::current().filePath(QStringLiteral("words.dat"));
    const QString saved = QDir::current().filePath(QStringLiteral("saved.dat"));

    ScriptedDialogs seam;
    // The steps must meet the dialogs in the order the clicks below open them: a file dialog, a
    // message box answered Yes, then two file dialogs. A step of the wrong kind shows up in
    // Errors, and Pending() == 0 proves every step was used.
    seam.Choose(path).Answer(TModalResult::Yes).Choose(saved).Choose(saved);
    EditorForm()->findChild<QAction *>(QStringLiteral("Open1"))->trigger();
    EditorForm()->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("新しい"));
    EditorForm()->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("new"));
    EditorForm()->findChild<QPushButton *>(QStringLiteral("Button3"))->click();
    EditorForm()->findChild<QPushButton *>(QStringLiteral("Button6"))->click();
    QuizForm()->findChild<QPushButton *>(QStringLiteral("Yomikomi"))->click();
    QVERIFY2(seam.Errors.isEmpty(), qPrintable(seam.Errors.join('\n')));
    QCOMPARE(seam.Pending(), 0);
    // The new entry stands first in the file, so the quiz asks it first.
    QCOMPARE(QuizForm()->findChild<QLabel *>(QStringLiteral("Label6"))->text(), QStringLiteral("新しい"));
    QFile out(saved);
    QVERIFY(out.open(QIODevice::ReadOnly));
    // The saved file holds the new entry's two lines first, followed by the loaded bytes
    // unchanged.
    QCOMPARE(out.readAll(), QByteArray("\x90\x56\x82\xb5\x82\xa2\r\nnew\r\n") + words);
}

// The three windows and their menus as the learner sees them: the quiz window with
// the answer shown (enabled and disabled buttons, every label colour), the editor
// with typed words, the about box with its help text.
QMap<QString, QImage> TestApp::GrabWindows()
{
    QuizForm()->findChild<QPushButton *>(QStringLiteral("Miru"))->click();
    // The letters reach below the baseline, so clipped descenders would show in the grab.
    EditorForm()->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("gjpqy 問題"));
    QMap<QString, QImage> shots;
    shots[QStringLiteral("quiz window")] = Form1->grab().toImage();
    shots[QStringLiteral("editor")] = Form2->grab().toImage();
    shots[QStringLiteral("about box")] = AboutBox->grab().toImage();
    for (QWidget *w : {Form1, Form2}) {
        auto *menu = w->findChild<QMenu *>(QStringLiteral("K1"));
        // The menu is sized to its hint before the grab, since a popup not yet opened need not
        // have its final size.
        menu->resize(menu->sizeHint());
        shots[w == Form1 ? QStringLiteral("quiz menu") : QStringLiteral("editor menu")] = menu->grab().toImage();
    }
    return shots;
}

void TestApp::windowsLookTheSameUnderADarkTheme_data()
{
    QTest::addColumn<QString>("window");
    for (const char *w : {"quiz window", "editor", "about box", "quiz menu", "editor menu"})
        QTest::newRow(w) << QString::fromLatin1(w);
}

void TestApp::windowsLookTheSameUnderADarkTheme()
{
    QFETCH(QString, window);
    const QPalette light = QApplication::palette();
    // The scope guard puts the light palette back even when a QCOMPARE returns early, so later
    // tests are not left dark.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(light); });
    // The two-colour constructor derives the other roles from the button and window colours; Base,
    // Highlight and ToolTipBase are then set in all three groups.
    QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x24, 0x24, 0x24));
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Base, QColor(0x2D, 0x2D, 0x2D));
        dark.setColor(group, QPalette::Highlight, QColor(0x15, 0x53, 0x9E));
        dark.setColor(group, QPalette::ToolTipBase, QColor(0x10, 0x10, 0x10));
    }
    const QByteArray help("help\r\n");
    Start(&help);
    const QImage expected = GrabWindows().value(window);
    QVERIFY(!expected.isNull());
    // And that look is the light one: a light face behind the words.
    QVERIFY(qGray(expected.pixel(5, expected.height() - 5)) > 200);

    // A theme that changes while the program runs...
    QApplication::setPalette(dark);
    QCOMPARE(GrabWindows().value(window), expected);
    // ...and one in place at start-up.
    cleanup();
    init();
    Start(&help);
    QCOMPARE(GrabWindows().value(window), expected);
}

void TestApp::labelsAsTallAsTheirFont()
{
    const QByteArray help("help");
    Start(&help);
    int labels = 0;
    for (QWidget *window : {Form1, Form2, AboutBox}) {
        // Fitted as the window first shows, so a window that stays hidden loads no fonts.
        Forms::Show(window);
        const auto all = window->findChildren<QLabel *>();
        for (QLabel *label : all) {
            if (label->window() != window)
                continue; // one of the other windows, which the quiz window owns
            const int line = QFontMetrics(label->font()).height();
            QVERIFY2(label->height() >= line, qPrintable(label->objectName() + QLatin1String(" is ") +
                                                         QString::number(label->height()) + QLatin1String(" < ") +
                                                         QString::number(line)));
            ++labels;
        }
    }
    // One count per window, in the loop's order: quiz window, editor, about box.
    QCOMPARE(labels, 8 + 2 + 5);
}

void TestApp::screenReadersNameBoxesAndNumbers_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");       // its own accessible name; empty: none
    QTest::addColumn<QString>("labelledBy"); // the label it is tied to; empty: none
    // The control is written as window/objectName; section takes the part after the slash.
    QTest::newRow("editor's question box") << "Form2/Edit1" << "問題" << "";
    QTest::newRow("editor's answer box") << "Form2/Edit2" << "答え" << "";
    QTest::newRow("correct answers") << "Form1/Label2" << "" << "正答数";
    QTest::newRow("questions") << "Form1/Label3" << "" << "問題数";
}

void TestApp::screenReadersNameBoxesAndNumbers()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, labelledBy);
    const QByteArray help("help");
    Start(&help);
    QWidget *window = control.startsWith(QLatin1String("Form1")) ? Form1 : Form2;
    QWidget *w = window->findChild<QWidget *>(control.section(QLatin1Char('/'), 1));
    QVERIFY(w);
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    QVERIFY(a);
    QCOMPARE(w->accessibleName(), name);
    // An own name is also checked through the accessibility interface; without one, only the Label
    // relation names the control.
    if (!name.isEmpty())
        QCOMPARE(a->text(QAccessible::Name), name);
    QStringList labels;
    const auto relations = a->relations(QAccessible::Label);
    for (const auto &r : relations)
        labels << r.first->text(QAccessible::Name);
    QCOMPARE(labels, labelledBy.isEmpty() ? QStringList() : QStringList{labelledBy});
}

void TestApp::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("presses");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    // Space already pressed a focused button; Enter must now do the same, while Ctrl+Return must
    // not.
    QTest::newRow("Space as before") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
}

// Enter presses the button that has the focus in the quiz window and the editor,
// and no button turns into a default button for it.
void TestApp::enterPressesTheFocusedButton()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, presses);
    QByteArray help("help");
    Start(&help);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    // The quiz window's Button5 opens the editor, so a press shows as Form2 being visible; Form2
    // starts hidden because only Form1 was shown.
    auto *edit = QuizForm()->findChild<QPushButton *>(QStringLiteral("Button5")); // 編集画面
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(Form2->isVisible(), presses);

    Forms::Show(Form2);
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    auto *edit1 = EditorForm()->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    edit1->setText(QStringLiteral("word"));
    // The editor's Button5 clears the boxes, so a press shows as Edit1 being empty.
    auto *clear = EditorForm()->findChild<QPushButton *>(QStringLiteral("Button5")); // クリア
    clear->setFocus();
    QTest::keyClick(clear, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(edit1->text().isEmpty(), presses);
    // No button is default or auto-default, in either window, whatever the key was.
    for (QWidget *form : {Form1, Form2})
        for (QPushButton *button : form->findChildren<QPushButton *>())
            QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
}

void TestApp::f10OpensTheMenuBar_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("menu");
    QTest::newRow("quiz window") << 1 << QStringLiteral("Susumeru") << QStringLiteral("ファイル操作");
    QTest::newRow("editor, in a box") << 2 << QStringLiteral("Edit1") << QStringLiteral("ファイル");
}

void TestApp::f10OpensTheMenuBar()
{
    QFETCH(int, form);
    QFETCH(QString, focus);
    QFETCH(QString, menu);
    QByteArray help("help");
    Start(&help);
    QWidget *window = form == 1 ? Form1 : Form2;
    Forms::Show(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *target = window->findChild<QWidget *>(focus);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_F10);
    QMenuBar *bar = static_cast<QMainWindow *>(window)->menuBar();
    QVERIFY(bar->activeAction());
    // Ampersands are mnemonic markers in the action's text; they are removed before comparing with
    // the menu title.
    QCOMPARE(bar->activeAction()->text().remove(QLatin1Char('&')), menu);
    // Polled, since the menu opens through the event loop after the key.
    QTRY_VERIFY(bar->activeAction()->menu()->isVisible());
    // Closed so the open popup does not outlast this test.
    bar->activeAction()->menu()->close();
}

void TestApp::installedHelpTextWhereTheWorkingFolderHasNone_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("working");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("report"); // empty: none
    QTest::newRow("installed only") << true << false << QStringLiteral("installed") << QString();
    QTest::newRow("the working folder's first") << true << true << QStringLiteral("working") << QString();
    QTest::newRow("neither") << false << false << QStringLiteral("Memo1")
                             << QStringLiteral("ﾌｧｲﾙ help.txt は開けません.");
}

// Installed, the program finds share/tavi/help.txt beside its bin folder; the test
// program stands in for it with its own folder.
void TestApp::installedHelpTextWhereTheWorkingFolderHasNone()
{
    QFETCH(bool, installed);
    QFETCH(bool, working);
    QFETCH(QString, memo);
    QFETCH(QString, report);
    QDir share(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tavi"));
    // Precondition: no help.txt is left from an earlier run, or the "neither" row would find one.
    QVERIFY(!share.exists(QStringLiteral("help.txt")));
    QVERIFY(share.mkpath(QStringLiteral(".")));
    const QString installedPath = share.filePath(QStringLiteral("help.txt"));
    // Removes the file, then the empty folders along the path, even when a check fails.
    const auto removeInstalled = qScopeGuard([&] {
        QFile::remove(installedPath);
        share.rmpath(share.absolutePath());
    });
    if (installed) {
        QFile f(installedPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("installed");
    }
    // The two files hold different words, so the memo shows which one was read.
    const QByteArray text("working");
    ScriptedDialogs seam;
    if (!report.isEmpty())
        seam.Answer(TModalResult::Ok);
    Start(working ? &text : nullptr);
    QCOMPARE(seam.Boxes.size(), report.isEmpty() ? 0 : 1);
    if (!report.isEmpty())
        QCOMPARE(seam.Boxes.first().Text, report);
    QCOMPARE(AboutForm()->findChild<QPlainTextEdit *>("Memo1")->toPlainText(), memo);
}

// Expands to main(); test_app.moc holds the meta-object code for TestApp, which is declared in
// this file.
TAVI_TEST_MAIN(TestApp)
#include "test_app.moc"

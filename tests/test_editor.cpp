// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The word editor window, driven through its buttons and menu with scripted dialogs.
#include "TestMain.h"

#include "Cp932.h"
#include "Forms.h"
#include "LineText.h"
#include "ScriptedDialogs.h"
#include "TForm2.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <memory>

namespace {

// Drives the word editor window through its buttons, menu actions and keys, with each file dialog
// and message box answered from a queue of scripted answers and recorded for checking. Each test
// gets a fresh temporary directory, scripted dialogs and window from init, and cleanup fails it if
// a dialog error was recorded or a queued answer is left pending, so a test must queue exactly the
// answers its steps take. Helpers write word files as CR LF lines, open them through Open1, browse
// with << and >>, and flatten each recorded box into an "owner|text|caption|buttons|icon" string,
// such as the list index report kept here: no owner, Ok button, Stop icon.
const QString ListIndexReport = QStringLiteral("app|ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています.|Tavi|Ok|Stop");

// Reads a whole file; a path that cannot be opened yields the marker "<missing>" instead of empty
// bytes, so an absent file never compares equal to an expected empty one.
QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// Replaces a file's contents; Truncate drops whatever a longer earlier write left, and comparing
// the written count with the size fails the test on a short write.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Builds a path in the test data directory; TAVI_TEST_DATA is pasted in as a string literal ahead
// of the "/".
QString Fixture(const char *name)
{
    return QStringLiteral(TAVI_TEST_DATA "/") + QLatin1String(name);
}

} // namespace

// A QtTest class: each private slot is a test, init and cleanup run around every one, and each
// *_data slot supplies the rows of the slot with the same name.
class TestEditor : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedDialogs> D;
    std::unique_ptr<TForm2> W;
    // Holds the files a test writes; reset in cleanup after the window, which removes the
    // directory and everything in it.
    std::unique_ptr<QTemporaryDir> Dir;

    // Finds a descendant of the window by type and object name; qFatal stops the whole run on a
    // miss, since every caller dereferences the result at once.
    template <class T> T *Child(const char *name)
    {
        T *c = W->findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("no child %s", name);
        return c;
    }
    QLineEdit *Edit(const char *name) { return Child<QLineEdit>(name); }
    // Reads the text of a named line edit, push button or label, tried in that order; a name
    // matching none of them ends in Child's qFatal.
    QString Text(const char *name)
    {
        if (auto *e = W->findChild<QLineEdit *>(QLatin1String(name)))
            return e->text();
        if (auto *b = W->findChild<QPushButton *>(QLatin1String(name)))
            return b->text();
        return Child<QLabel>(name)->text();
    }
    // Clicks through QTest so the button's own mouse handling runs; a disabled button gets no
    // mouse event, so its command does not run.
    void Click(const char *button) { QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton); }
    // Fires a menu action directly, without opening its menu.
    void Trigger(const char *action) { Child<QAction>(action)->trigger(); }
    // Enables the four browsing and editing buttons without opening a file, so tabOrder can see
    // how enabling them changes the tab cycle.
    void EnableBrowsing()
    {
        for (const char *b : {"Button1", "Button2", "Button3", "Button4"})
            Child<QPushButton>(b)->setEnabled(true);
    }

    // The lines (Latin-1, CR LF after each) opened through the menu and the scripted
    // dialog, then browsed to the entry at position; what that showed and asked is
    // forgotten.
    void SetLines(const QStringList &lines, int position = 0)
    {
        // Each line is stored as Latin-1, one byte per character, with CR LF after it, the form
        // Lines() reads back for comparison.
        QByteArray bytes;
        for (const QString &l : lines)
            bytes += l.toLatin1() + "\r\n";
        const QString path = Path("lines.dat");
        WriteFile(path, bytes);
        D->Choose(path);
        // No first entry to show: the index error cuts the open short before it
        // enables browsing, which an open cancelled at once then does.
        if (lines.size() < 2)
            D->Answer(TModalResult::Ok).Cancel();
        // Answers were queued in the order the window asks: Ok for the index error box of the
        // first open, then Cancel for the second open's file dialog.
        Trigger("Open1");
        if (lines.size() < 2)
            Trigger("Open1");
        // Position p shows entry p / 2, so SetLines(lines, 2) browses with one >> to position 2,
        // entry 1.
        BrowseTo(int(lines.size()), position, position / 2);
        // Forgets the boxes and file dialogs recorded so far, so a test's checks see only its own
        // steps.
        D->ClearRecord();
    }
    // Browses from the first entry with >> (or, where only that gets there, <<) to
    // position and entry number, answering the index error of each entry shown
    // without its second line.
    void BrowseTo(int count, int position, int entry)
    {
        // Mirrors the window's stepping: two lines and one entry per press; >> past the last line
        // wraps to 0 and << below 0 wraps to count - 2. With 5 lines, << from 0 lands on position
        // 3, entry 1, a pair out of step with the file's entries.
        const auto step = [count](bool next, int &p, int &e) {
            p += next ? 2 : -2;
            e += next ? 1 : -1;
            if (next && p >= count)
                p = e = 0;
            if (!next && p < 0) {
                p = count - 2;
                e = (count - 2) / 2;
            }
        };
        // Forward is tried first; << is used only when >> cannot reach the target, as for position
        // 1 of 5 lines, which << reaches as 0, 3, 1.
        for (const bool next : {true, false}) {
            int p = 0, e = 0, clicks = 0;
            // count + 1 presses cover every position one direction reaches before repeating; an
            // unreachable target leaves the loop with p and e elsewhere.
            while ((p != position || e != entry) && clicks <= count) {
                step(next, p, e);
                ++clicks;
            }
            if (p != position || e != entry)
                continue;
            // Replays the found number of presses from the first entry, now clicking the real
            // button.
            p = e = 0;
            for (; clicks > 0; --clicks) {
                step(next, p, e);
                // A press that lands below 0 or where no second line exists (p + 1 >= count) shows
                // the index error, so its Ok is queued before the click; with 5 lines, the >> to
                // position 4 queues one.
                if (p < 0 || p + 1 >= count)
                    D->Answer(TModalResult::Ok);
                Click(next ? "Button2" : "Button1");
            }
            return;
        }
        // Reached when neither direction gets there, e.g. an odd position with an even count: 6
        // lines only ever give positions 0, 2 and 4.
        QFAIL("the entry cannot be browsed to");
    }
    // The word list as text, each byte mapped to one character by Latin-1, so it compares directly
    // with the lines SetLines wrote.
    QStringList Lines()
    {
        QStringList out;
        for (int i = 0; i < W->State().WordList->Count(); ++i)
            out << QString::fromLatin1(W->State().WordList->Get(i));
        return out;
    }
    // The word list's bytes as stored, for checks on code page 932 codes that a Latin-1 view would
    // not show plainly.
    QByteArrayList RawLines()
    {
        QByteArrayList out;
        for (int i = 0; i < W->State().WordList->Count(); ++i)
            out << W->State().WordList->Get(i);
        return out;
    }
    // Makes path the file name as a learner can: an open of it that fails (there is
    // no such file yet) and is cancelled, which leaves the list as it was.
    void PresetFileName(const QString &path)
    {
        // An existing file would be opened instead of failing, so its absence is checked first.
        QVERIFY(!QFile::exists(path));
        // The chosen path feeds the open dialog; Cancel answers the failure box that follows.
        D->Choose(path).Answer(TModalResult::Cancel);
        Trigger("Open1");
        D->ClearRecord();
    }
    // A path inside this test's temporary directory.
    QString Path(const char *name) { return Dir->filePath(QLatin1String(name)); }

    // Flattens a recorded box as owner|text|caption|buttons|icon: owner is editor for this window,
    // other for any other, app for none. The buttons name is looked up by Buttons' integer value,
    // which must lie in 0 to 2, and any icon but Stop prints as None.
    QString Describe(const TMessageBoxRequest &b)
    {
        static const char *const buttons[] = {"Ok", "RetryCancel", "YesNoCancel"};
        const QString owner = b.Owner == W.get() ? QStringLiteral("editor") : b.Owner ? QStringLiteral("other")
                                                                                     : QStringLiteral("app");
        return owner + QLatin1Char('|') + b.Text + QLatin1Char('|') + b.Caption + QLatin1Char('|') +
               QLatin1String(buttons[int(b.Buttons)]) + QLatin1Char('|') +
               (b.Icon == TMsgIcon::Stop ? QLatin1String("Stop") : QLatin1String("None"));
    }
    // Every recorded box, in the order shown, flattened by Describe.
    QStringList Boxes()
    {
        QStringList out;
        for (const TMessageBoxRequest &b : D->Boxes)
            out << Describe(b);
        return out;
    }
    // Opens path through the menu and the scripted dialog.
    void Open(const QString &path)
    {
        // Queues only the file choice; any box the open raises needs an answer queued by the
        // caller beforehand.
        D->Choose(path);
        Trigger("Open1");
    }

private slots:
    void init()
    {
        // Each test starts with a new directory, new scripted dialogs and a new window, so no
        // queue, record or list carries over between tests.
        Dir = std::make_unique<QTemporaryDir>();
        QVERIFY(Dir->isValid());
        D = std::make_unique<ScriptedDialogs>();
        // No quiz window: Close1 then only hides the editor; closeShowsTheQuizWindow sets one for
        // itself.
        Form1 = nullptr;
        W = std::make_unique<TForm2>();
        // FormCreate runs by hand after construction, with the window as its sender.
        W->FormCreate(W.get());
        W->show();
        // Geometry, focus and key tests need the window mapped on screen, so init waits until it
        // is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(W.get()));
    }

    void cleanup()
    {
        // A dialog error or an unused queued answer fails the test, so each test queues exactly
        // the answers its steps consume.
        QCOMPARE(D->Errors, QStringList());
        QCOMPARE(D->Pending(), 0);
        // The window goes first, then the scripted dialogs, then the directory and its files;
        // Form1 is cleared again in case a test left it set.
        W.reset();
        D.reset();
        Dir.reset();
        Form1 = nullptr;
    }

    void windowAsDesigned()
    {
        QCOMPARE(W->objectName(), QStringLiteral("TForm2"));
        QCOMPARE(W->windowTitle(), QStringLiteral("単語編集"));
        QCOMPARE(W->pos(), QPoint(173, 169));
        // 294 x 220 outside, less a 4-pixel border and a 27-pixel title bar.
        QCOMPARE(W->size(), QSize(286, 189));
        QCOMPARE(W->windowType(), Qt::Window); // no dialog: any window may lie above it
        const Qt::WindowFlags flags = W->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(W->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)); // sizeable
        // A 12-pixel, non-bold IPAPGothic is the window's own font; the controls' fonts are
        // checked row by row in controlsAsDesigned.
        QCOMPARE(W->font().pixelSize(), 12);
        QCOMPARE(QFontInfo(W->font()).family(), QStringLiteral("IPAPGothic"));
        QVERIFY(!W->font().bold());

        auto *menu = Child<QMenuBar>("MainMenu1");
        QCOMPARE(W->menuBar(), menu);
        // The menu bar holds only the one file menu, and none of its three actions has a shortcut;
        // the keys test covers the keys that reach commands.
        QCOMPARE(menu->actions().size(), 1);
        auto *file = Child<QMenu>("K1");
        QCOMPARE(menu->actions().first(), file->menuAction());
        QCOMPARE(file->title(), QStringLiteral("ファイル"));
        QStringList items;
        for (QAction *a : file->actions()) {
            items << a->objectName() + QLatin1Char('=') + a->text();
            QVERIFY(a->shortcut().isEmpty());
        }
        QCOMPARE(items, QStringList({"Open1=開く", "Hozo=保存", "Close1=閉じる"}));
        QVERIFY(W->findChild<QStatusBar *>() == nullptr);

        // Closing by the title bar only hides the window.
        QVERIFY(W->close());
        QVERIFY(W->isHidden());
        // Without delete-on-close the hidden window object stays alive for cleanup to destroy.
        QVERIFY(!W->testAttribute(Qt::WA_DeleteOnClose));
    }

    void controlsAsDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("focus");

        // Focus policies are compared as ints: Button3 and Button5 take tab focus, the other
        // buttons only click focus, the labels none.
        const int none = Qt::NoFocus, tab = Qt::StrongFocus, click = Qt::ClickFocus;
        // Colours are checked on labels and line edits; an empty colour skips the palette check,
        // as for every button.
        const QString navy = QStringLiteral("#000080"), black = QStringLiteral("#000000");
        // The labels are as tall as their 15-pixel font's line height (16), so descenders show.
        QTest::newRow("Label1") << "Label1" << QRect(40, 8, 57, 16) << "第    問" << 15 << true << navy << true << none;
        QTest::newRow("Label2") << "Label2" << QRect(144, 8, 57, 16) << "全    問" << 15 << true << navy << true << none;
        QTest::newRow("Edit1") << "Edit1" << QRect(8, 32, 249, 27) << "" << 19 << true << black << true << tab;
        QTest::newRow("Edit2") << "Edit2" << QRect(8, 64, 249, 27) << "" << 19 << true << black << true << tab;
        QTest::newRow("Button6") << "Button6" << QRect(8, 104, 83, 25) << "保存" << 12 << false << "" << true << click;
        // Button4, Button3, Button1 and Button2 start disabled until a file is opened; Button6 and
        // Button5 start enabled.
        QTest::newRow("Button4") << "Button4" << QRect(96, 104, 83, 25) << "変更" << 12 << false << "" << false << click;
        QTest::newRow("Button3") << "Button3" << QRect(184, 104, 83, 25) << "追加" << 12 << false << "" << false << tab;
        QTest::newRow("Button1") << "Button1" << QRect(8, 136, 83, 25) << "<<" << 12 << false << "" << false << click;
        QTest::newRow("Button2") << "Button2" << QRect(96, 136, 83, 25) << ">>" << 12 << false << "" << false << click;
        QTest::newRow("Button5") << "Button5" << QRect(184, 136, 83, 25) << "クリア" << 12 << false << "" << true << tab;
    }

    void controlsAsDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        QFETCH(QString, colour);
        QFETCH(bool, enabled);
        QFETCH(int, focus);

        // Every control sits directly on the central widget, so its geometry is relative to that
        // widget.
        auto *w = W->findChild<QWidget *>(name);
        QVERIFY(w);
        QCOMPARE(w->parentWidget(), W->centralWidget());
        QCOMPARE(w->geometry(), geometry);
        QCOMPARE(Text(name.toLatin1().constData()), text);
        QCOMPARE(w->font().pixelSize(), pixels);
        QCOMPARE(w->font().bold(), bold);
        QCOMPARE(QFontInfo(w->font()).family(), QStringLiteral("IPAPGothic"));
        QCOMPARE(w->isEnabled(), enabled);
        QCOMPARE(int(w->focusPolicy()), focus);
        if (!colour.isEmpty()) {
            // Labels colour their WindowText role and line edits their Text role, both read from
            // the Active group.
            const auto role = qobject_cast<QLabel *>(w) ? QPalette::WindowText : QPalette::Text;
            QCOMPARE(w->palette().color(QPalette::Active, role).name(), colour);
        }
        // Labels show plain text, so a caption is never parsed as rich text.
        if (auto *label = qobject_cast<QLabel *>(w))
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void tabOrder()
    {
        // Tab moves focus only in the active window, so the window is activated and awaited first.
        W->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(W.get()));
        // Starts at Edit1 and records five focus holders, pressing Tab after each, so both the
        // cycle and its wrap-around show.
        auto walk = [this] {
            QStringList seen;
            Edit("Edit1")->setFocus();
            for (int i = 0; i < 5; ++i) {
                seen << QApplication::focusWidget()->objectName();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            return seen;
        };
        // Disabled, Button3 drops out, and the click-focus buttons are never reached; once
        // enabled, Button3 joins between Edit2 and Button5.
        QCOMPARE(walk(), QStringList({"Edit1", "Edit2", "Button5", "Edit1", "Edit2"}));
        EnableBrowsing();
        QCOMPARE(walk(), QStringList({"Edit1", "Edit2", "Button3", "Button5", "Edit1"}));
    }

    // The buttons the tab key does not reach have keys, named where a screen
    // reader says them: in the question box's description and in each button's.
    // The keys work from the boxes, and only while their button is enabled.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // Each state is "ok|Edit1|Edit2|", with " save" appended once a file dialog ran, followed
        // by every recorded box; "none" is empty boxes and no dialogs.
        const QStringList none{"ok|||"};
        // After SetLines shows a, b from four lines, PageDown steps to c, d; PageUp wraps from the
        // first entry to the last, also c, d.
        QTest::newRow("PageDown: >>") << int(Qt::Key_PageDown) << 0 << "Button2" << "PageDown" << none
                                      << QStringList{"ok|c|d|"};
        QTest::newRow("PageUp: <<") << int(Qt::Key_PageUp) << 0 << "Button1" << "PageUp" << none
                                    << QStringList{"ok|c|d|"};
        // Ctrl+Enter asks the change question about the typed "new"; answered No, the boxes go
        // back to the entry's a, b.
        QTest::newRow("Ctrl+Enter: 変更") << int(Qt::Key_Return) << int(Qt::ControlModifier) << "Button4"
                                         << "Ctrl+Enter" << none
                                         << QStringList{"ok|a|b|", "editor|newに変更します。|変更|YesNoCancel|None"};
        // Ctrl+S works from the start: the save dialog runs (cancelled) and the typed "new" stays.
        QTest::newRow("Ctrl+S: 保存") << int(Qt::Key_S) << int(Qt::ControlModifier) << "Button6" << "Ctrl+S"
                                      << none << QStringList{"ok|new|b| save"};
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, button);
        QFETCH(QString, named);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        W->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(W.get()));
        // The key's name must appear both in the button's accessible description and in Edit1's.
        auto *b = W->findChild<QPushButton *>(button);
        QVERIFY(b->accessibleDescription().contains(named));
        QVERIFY(Edit("Edit1")->accessibleDescription().contains(named));
        // What the window shows, the boxes asked, the dialogs run: "ok|Edit1|Edit2|" ...
        auto state = [this] {
            QStringList out{"ok|" + Text("Edit1") + '|' + Text("Edit2") + '|' +
                            (D->FileDialogs.isEmpty() ? QString() : QStringLiteral(" save"))};
            out += Boxes();
            return out;
        };
        Edit("Edit1")->setFocus();
        // Button6 starts enabled; the other three start disabled, so for them the key is first
        // pressed with no list, to show it does nothing.
        const bool alwaysOn = b->isEnabled();
        if (!alwaysOn) {
            QTest::keyClick(Edit("Edit1"), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            // Waits so that a command started late by the key would still show up in the
            // comparison.
            QTest::qWait(200);
            QCOMPARE(state(), before);
        }
        SetLines({"a", "b", "c", "d"});
        // Queues what the command will ask: Cancel for the save dialog, No for the change
        // question; browsing asks nothing.
        if (alwaysOn)
            D->Cancel();
        else if (button == QLatin1String("Button4"))
            D->Answer(TModalResult::No);
        Edit("Edit1")->setText(QStringLiteral("new"));
        QTest::keyClick(Edit("Edit1"), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // QTRY_COMPARE polls until the state matches, failing only when its timeout runs out.
        QTRY_COMPARE(state(), after);
        // The command must leave focus in Edit1 so typing can go on.
        QCOMPARE(QApplication::focusWidget(), Edit("Edit1"));
    }

    // ">>" and "<<" with wrap-around, on even, odd and empty lists. Before each
    // press the boxes and labels hold markers, so a row shows what the step left.
    void browse_data()
    {
        // position and entry are where the press starts, reached by BrowseTo; newPosition and
        // newEntry are where it ends. Labels read 第 entry+1 問 and 全 count/2 問 rounded down, so 5
        // lines give 全 2 問.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("newPosition");
        QTest::addColumn<int>("newEntry");
        QTest::addColumn<QString>("edit1");
        QTest::addColumn<QString>("edit2");
        QTest::addColumn<QString>("label1");
        QTest::addColumn<QString>("label2");
        QTest::addColumn<bool>("error");

        QTest::newRow("6 next wraps") << 6 << 4 << 2 << ">>" << 0 << 0 << "L0" << "L1" << "第 1 問" << "全 3 問" << false;
        QTest::newRow("6 prev wraps") << 6 << 0 << 0 << "<<" << 4 << 2 << "L4" << "L5" << "第 3 問" << "全 3 問" << false;
        QTest::newRow("6 next") << 6 << 0 << 0 << ">>" << 2 << 1 << "L2" << "L3" << "第 2 問" << "全 3 問" << false;
        QTest::newRow("2 next") << 2 << 0 << 0 << ">>" << 0 << 0 << "L0" << "L1" << "第 1 問" << "全 1 問" << false;
        QTest::newRow("2 prev") << 2 << 0 << 0 << "<<" << 0 << 0 << "L0" << "L1" << "第 1 問" << "全 1 問" << false;
        // Error row: >> to position 4 of 5 lines writes L4 into Edit1, then fails on the missing
        // next line, leaving E2 and the label markers N and T.
        QTest::newRow("5 next to last line") << 5 << 2 << 1 << ">>" << 4 << 2 << "L4" << "E2" << "N" << "T" << true;
        QTest::newRow("5 next wraps") << 5 << 4 << 2 << ">>" << 0 << 0 << "L0" << "L1" << "第 1 問" << "全 2 問" << false;
        QTest::newRow("5 prev out of step") << 5 << 0 << 0 << "<<" << 3 << 1 << "L3" << "L4" << "第 2 問" << "全 2 問" << false;
        QTest::newRow("5 prev from 1") << 5 << 1 << 0 << "<<" << 3 << 1 << "L3" << "L4" << "第 2 問" << "全 2 問" << false;
        // An empty list fails at once, so boxes and labels keep their markers; >> stays at 0,
        // while << moves to position -2, entry -1.
        QTest::newRow("0 next") << 0 << 0 << 0 << ">>" << 0 << 0 << "E1" << "E2" << "N" << "T" << true;
        QTest::newRow("0 prev") << 0 << 0 << 0 << "<<" << -2 << -1 << "E1" << "E2" << "N" << "T" << true;
    }

    void browse()
    {
        QFETCH(int, count);
        QFETCH(int, position);
        QFETCH(int, entry);
        QFETCH(QString, button);
        QFETCH(int, newPosition);
        QFETCH(int, newEntry);
        QFETCH(QString, edit1);
        QFETCH(QString, edit2);
        QFETCH(QString, label1);
        QFETCH(QString, label2);
        QFETCH(bool, error);

        // Lines L0, L1, … make each box's text name its line's index.
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << QStringLiteral("L%1").arg(i);
        SetLines(lines);
        BrowseTo(count, position, entry);
        // Forgets the index errors answered on the way, so only the tested press's box is
        // compared.
        D->ClearRecord();
        Edit("Edit1")->setText(QStringLiteral("E1"));
        Edit("Edit2")->setText(QStringLiteral("E2"));
        Child<QLabel>("Label1")->setText(QStringLiteral("N"));
        Child<QLabel>("Label2")->setText(QStringLiteral("T"));
        // The index error box needs an Ok queued before the click.
        if (error)
            D->Answer(TModalResult::Ok);

        Click(button == QLatin1String(">>") ? "Button2" : "Button1");

        QCOMPARE(W->State().Position, newPosition);
        QCOMPARE(W->State().EntryNumber, newEntry);
        QCOMPARE(Text("Edit1"), edit1);
        QCOMPARE(Text("Edit2"), edit2);
        QCOMPARE(Text("Label1"), label1);
        QCOMPARE(Text("Label2"), label2);
        QCOMPARE(Boxes(), error ? QStringList{ListIndexReport} : QStringList());
        // Browsing never changes the list.
        QCOMPARE(Lines(), lines);
    }

    void labelsFitTheirCaption()
    {
        QStringList lines;
        // 20000 lines give 10000 entries, a number too wide for the label's designed 57 pixels.
        for (int i = 0; i < 20000; ++i)
            lines << QStringLiteral("w");
        SetLines(lines);
        auto *total = Child<QLabel>("Label2");
        QCOMPARE(total->text(), QStringLiteral("全 10000 問"));
        // The label grows to its size hint instead of clipping the number.
        QCOMPARE(total->width(), total->sizeHint().width());
        QVERIFY(total->width() > 57);
    }

    // "追加" and "変更" on the entry at position 2 of six lines.
    void addAndChange_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("edit1");
        QTest::addColumn<QString>("edit2");
        QTest::addColumn<QString>("label1");
        QTest::addColumn<QString>("label2");

        const QStringList before{"L0", "L1", "L2", "L3", "L4", "L5"};
        const QString addBox = QStringLiteral("editor|qnewを追加します。|追加|YesNoCancel|None");
        const QString changeBox = QStringLiteral("editor|qnewに変更します。|変更|YesNoCancel|None");
        QTest::newRow("add yes") << "Button3" << int(TModalResult::Yes) << addBox
                                 << QStringList{"qnew", "anew", "L0", "L1", "L2", "L3", "L4", "L5"} << 0 << "qnew"
                                 << "anew" << "第 1 問" << "全 4 問";
        // addRow names each row by the answer's integer value.
        for (const auto answer : {TModalResult::No, TModalResult::Cancel})
            QTest::addRow("add %d", int(answer))
                << "Button3" << int(answer) << addBox << before << 2 << "L2" << "L3" << "第 2 問" << "全 3 問";
        QTest::newRow("change yes") << "Button4" << int(TModalResult::Yes) << changeBox
                                    << QStringList{"L0", "L1", "qnew", "anew", "L4", "L5"} << 2 << "qnew" << "anew"
                                    << "第 2 問" << "全 3 問";
        for (const auto answer : {TModalResult::No, TModalResult::Cancel})
            QTest::addRow("change %d", int(answer))
                << "Button4" << int(answer) << changeBox << before << 2 << "L2" << "L3" << "第 2 問" << "全 3 問";
    }

    void addAndChange()
    {
        QFETCH(QString, button);
        QFETCH(int, answer);
        QFETCH(QString, box);
        QFETCH(QStringList, lines);
        QFETCH(int, position);
        QFETCH(QString, edit1);
        QFETCH(QString, edit2);
        QFETCH(QString, label1);
        QFETCH(QString, label2);

        // Starts at position 2, the second of three entries, showing L2 and L3.
        SetLines({"L0", "L1", "L2", "L3", "L4", "L5"}, 2);
        Edit("Edit1")->setText(QStringLiteral("qnew"));
        Edit("Edit2")->setText(QStringLiteral("anew"));
        // One answer for the one question either button asks.
        D->Answer(TModalResult(answer));

        Click(button.toLatin1().constData());

        QCOMPARE(Boxes(), QStringList{box});
        QCOMPARE(Lines(), lines);
        QCOMPARE(W->State().Position, position);
        // The position is 0 after an add and 2 otherwise; the entry number follows as position /
        // 2.
        QCOMPARE(W->State().EntryNumber, position / 2);
        QCOMPARE(Text("Edit1"), edit1);
        QCOMPARE(Text("Edit2"), edit2);
        QCOMPARE(Text("Label1"), label1);
        QCOMPARE(Text("Label2"), label2);
    }

    void emptyBoxes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("lines");
        // With both boxes empty the question holds only its phrase, and the pair stored is two
        // empty lines, added before L0, L1 or replacing them.
        QTest::newRow("add") << "Button3" << "editor|を追加します。|追加|YesNoCancel|None"
                             << QStringList{"", "", "L0", "L1"};
        QTest::newRow("change") << "Button4" << "editor|に変更します。|変更|YesNoCancel|None" << QStringList{"", ""};
    }

    void emptyBoxes()
    {
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(QStringList, lines);
        SetLines({"L0", "L1"});
        // Button5 empties both boxes without touching the list.
        Click("Button5");
        QCOMPARE(Text("Edit1"), QString());
        QCOMPARE(Text("Edit2"), QString());
        QCOMPARE(Lines(), QStringList({"L0", "L1"}));
        // Yes answers the question; empty text is not refused.
        D->Answer(TModalResult::Yes);
        Click(button.toLatin1().constData());
        QCOMPARE(Boxes(), QStringList{box});
        QCOMPARE(Lines(), lines);
    }

    // The open dialog cancelled at its first use enables the four buttons over an
    // empty list; each then ends in the list's index error and no question box.
    void openCancelledAtFirstUse()
    {
        // Before any open, the four buttons are disabled.
        for (const char *b : {"Button1", "Button2", "Button3", "Button4"})
            QVERIFY(!Child<QPushButton>(b)->isEnabled());
        // Cancelling this first open dialog enables them although no file was read.
        D->Cancel();
        Trigger("Open1");
        for (const char *b : {"Button1", "Button2", "Button3", "Button4"})
            QVERIFY(Child<QPushButton>(b)->isEnabled());
        QCOMPARE(W->windowTitle(), QStringLiteral("単語編集"));
        QCOMPARE(D->FileDialogs.size(), 1);
        const ScriptedDialogs::FileRun run = D->FileDialogs.first();
        QCOMPARE(run.Kind, TFileDialogKind::Open);
        QCOMPARE(run.Owner, W.get());
        QCOMPARE(run.FileName, QString());
        // The open dialog offers .dat files first (FilterIndex 1) or all files, starts with no
        // name, adds no extension and asks nothing about overwriting.
        QCOMPARE(run.Filter, QStringLiteral("データ(*.dat)|*.dat|すべてのファイル(*.*)|*.*"));
        QCOMPARE(run.FilterIndex, 1);
        QCOMPARE(run.DefaultExt, QString());
        QCOMPARE(run.OverwritePrompt, false);

        // On an empty list, 追加, 変更 and >> each end in the index error before any question, and
        // nothing is added.
        for (const char *b : {"Button3", "Button4", "Button2"}) {
            D->Answer(TModalResult::Ok);
            Click(b);
            QCOMPARE(Boxes(), QStringList{ListIndexReport});
            QCOMPARE(W->State().WordList->Count(), 0);
            D->ClearRecord();
        }
        // The position stays 0 through >>, since a step past the end wraps to 0.
        QCOMPARE(W->State().Position, 0);
        QCOMPARE(W->State().EntryNumber, 0);
        D->Answer(TModalResult::Ok);
        // << wraps to count - 2, which for an empty list is -2, with entry -1.
        Click("Button1");
        QCOMPARE(Boxes(), QStringList{ListIndexReport});
        QCOMPARE(W->State().Position, -2);
        QCOMPARE(W->State().EntryNumber, -1);
    }

    void openRetryThenLoad()
    {
        const QString missing = Path("missing.dat");
        const QString good = Path("good.dat");
        // Three kinds of line ending, CR LF, LF alone and CR alone, with no ending after the last
        // line; all four lines load.
        WriteFile(good, "q0\r\na0\nq1\ra1");
        // Queued in asked order: the missing path for the first dialog, Retry for the failure box,
        // the good path for the second dialog.
        D->Choose(missing).Answer(TModalResult::Retry).Choose(good);
        Trigger("Open1");

        // The failure box belongs to the editor and names the path, with Retry and Cancel buttons
        // and no icon.
        QCOMPARE(Boxes(), QStringList{"editor|ﾌｧｲﾙ " + missing + " は開けません|ok|RetryCancel|None"});
        QCOMPARE(D->FileDialogs.size(), 2);
        QCOMPARE(D->FileDialogs.at(1).FileName, missing); // the retry offers the failed path
        QCOMPARE(W->State().FileName, good);
        QCOMPARE(W->windowTitle(), "Sorvik(" + good + ")");
        QCOMPARE(Lines(), QStringList({"q0", "a0", "q1", "a1"}));
        QCOMPARE(Text("Edit1"), QStringLiteral("q0"));
        QCOMPARE(Text("Edit2"), QStringLiteral("a0"));
        QCOMPARE(Text("Label1"), QStringLiteral("第 1 問"));
        // Four lines make two entries, and the first is shown.
        QCOMPARE(Text("Label2"), QStringLiteral("全 2 問"));
        for (const char *b : {"Button1", "Button2", "Button3", "Button4"})
            QVERIFY(Child<QPushButton>(b)->isEnabled());
    }

    // After Cancel in the retry box the failed path stays the file name, while the
    // list, the labels and the caption still belong to the earlier file.
    void openFailedThenCancelled()
    {
        const QString good = Path("good.dat");
        const QString missing = Path("nowhere/missing.dat");
        WriteFile(good, "q0\r\na0\r\nq1\r\na1\r\n");
        Open(good);
        // Moves to the second entry, position 2, to show that the failed open leaves the view
        // there.
        Click("Button2");
        D->Choose(missing).Answer(TModalResult::Cancel);
        Trigger("Open1");

        QCOMPARE(Boxes(), QStringList{"editor|ﾌｧｲﾙ " + missing + " は開けません|ok|RetryCancel|None"});
        // The failed path is kept as the file name, although nothing was read from it.
        QCOMPARE(W->State().FileName, missing);
        QCOMPARE(W->windowTitle(), "Sorvik(" + good + ")");
        QCOMPARE(Lines(), QStringList({"q0", "a0", "q1", "a1"}));
        QCOMPARE(W->State().Position, 2);
        QCOMPARE(Text("Edit1"), QStringLiteral("q1"));
        QCOMPARE(Text("Label1"), QStringLiteral("第 2 問"));

        // The save dialog opens at the failed path; cancelling it leaves the good file untouched.
        D->Cancel();
        Click("Button6");
        QCOMPARE(D->FileDialogs.last().Kind, TFileDialogKind::Save);
        QCOMPARE(D->FileDialogs.last().FileName, missing);
        QCOMPARE(FileBytes(good), QByteArray("q0\r\na0\r\nq1\r\na1\r\n"));
    }

    // A file of fewer than two lines: the caption and the number are set, then the
    // list's index error stops the command before the buttons are enabled.
    void openShortFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("edit1");
        // With no lines Edit1 keeps its marker; with one line it shows that line before the error
        // stops the command.
        QTest::newRow("empty") << QByteArray() << "E1";
        QTest::newRow("one line") << QByteArray("only\r\n") << "only";
    }

    void openShortFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, edit1);
        const QString path = Path("short.dat");
        WriteFile(path, content);
        Edit("Edit1")->setText(QStringLiteral("E1"));
        Edit("Edit2")->setText(QStringLiteral("E2"));
        // The path for the dialog, then Ok for the index error box.
        D->Choose(path).Answer(TModalResult::Ok);
        Trigger("Open1");

        QCOMPARE(Boxes(), QStringList{ListIndexReport});
        QCOMPARE(W->windowTitle(), "Sorvik(" + path + ")");
        QCOMPARE(Text("Label1"), QStringLiteral("第 1 問"));
        // Label1 is set to entry 1, while Label2 keeps its designed blank count.
        QCOMPARE(Text("Label2"), QStringLiteral("全    問"));
        QCOMPARE(Text("Edit1"), edit1);
        QCOMPARE(Text("Edit2"), QStringLiteral("E2"));
        for (const char *b : {"Button1", "Button2", "Button3", "Button4"})
            QVERIFY(!Child<QPushButton>(b)->isEnabled());
    }

    // "変更" on the unpaired last line replaces it, then fails on the missing
    // answer line: nothing is appended and the boxes are not refreshed.
    void changeUnpairedLastLine()
    {
        // Five lines: the entries at 0 and 2 are paired, and position 4 holds L4 alone.
        SetLines({"L0", "L1", "L2", "L3", "L4"}, 2);
        // Ok for the index error the >> to position 4 raises.
        D->Answer(TModalResult::Ok);
        Click("Button2");
        QCOMPARE(W->State().Position, 4);
        Edit("Edit1")->setText(QStringLiteral("X"));
        Edit("Edit2")->setText(QStringLiteral("Y"));
        D->ClearRecord();
        // Yes for the question, then Ok for the index error raised once X has replaced L4.
        D->Answer(TModalResult::Yes).Answer(TModalResult::Ok);
        Click("Button4");
        QCOMPARE(Boxes(), QStringList({"editor|Xに変更します。|変更|YesNoCancel|None", ListIndexReport}));
        QCOMPARE(Lines(), QStringList({"L0", "L1", "L2", "L3", "X"}));
        QCOMPARE(Text("Edit1"), QStringLiteral("X"));
        QCOMPARE(Text("Edit2"), QStringLiteral("Y"));
    }

    void clearEmptiesOnlyTheBoxes()
    {
        SetLines({"L0", "L1"});
        Click("Button5");
        QCOMPARE(Text("Edit1"), QString());
        QCOMPARE(Text("Edit2"), QString());
        QCOMPARE(Text("Label1"), QStringLiteral("第 1 問"));
        QCOMPARE(Lines(), QStringList({"L0", "L1"}));
        // Clearing asks no question.
        QCOMPARE(D->Boxes.size(), 0);
    }

    void saveEmptyListDoesNothing_data()
    {
        QTest::addColumn<bool>("menu");
        QTest::newRow("button") << false;
        QTest::newRow("menu") << true;
    }

    void saveEmptyListDoesNothing()
    {
        QFETCH(bool, menu);
        const QString path = Path("kept.dat");
        // The list is still empty; the file is written afterwards because the preset needs its
        // path absent.
        PresetFileName(path);
        WriteFile(path, "old\r\n");
        if (menu)
            Trigger("Hozo");
        else
            Click("Button6");
        // No save dialog runs for an empty list, and the file keeps its old bytes.
        QCOMPARE(D->FileDialogs.size(), 0);
        QCOMPARE(W->windowTitle(), QStringLiteral("単語編集"));
        QCOMPARE(FileBytes(path), QByteArray("old\r\n"));
    }

    void save_data()
    {
        QTest::addColumn<bool>("menu");
        QTest::newRow("button") << false;
        QTest::newRow("menu") << true;
    }

    // The path is taken as typed (no extension added) and named in the caption.
    void save()
    {
        QFETCH(bool, menu);
        // Three lines, an odd count, so the unpaired last line has to be saved too.
        SetLines({"q", "a", "odd"});
        // The save dialog is expected to open at this preset name.
        PresetFileName(Path("preset.dat"));
        // A name without extension; with DefaultExt empty it is kept as typed.
        const QString path = Path("out");
        D->Choose(path);
        if (menu)
            Trigger("Hozo");
        else
            Click("Button6");
        QCOMPARE(D->FileDialogs.size(), 1);
        const ScriptedDialogs::FileRun run = D->FileDialogs.first();
        QCOMPARE(run.Kind, TFileDialogKind::Save);
        QCOMPARE(run.Owner, W.get());
        QCOMPARE(run.FileName, Path("preset.dat"));
        QCOMPARE(run.Filter, QString());
        QCOMPARE(run.DefaultExt, QString());
        // The save dialog has no filter and asks before overwriting.
        QCOMPARE(run.OverwritePrompt, true);
        QCOMPARE(W->State().FileName, path);
        QCOMPARE(W->windowTitle(), "Sorvik(" + path + ")");
        // Every line, the unpaired one too, ends in CR LF.
        QCOMPARE(FileBytes(path), QByteArray("q\r\na\r\nodd\r\n"));
        QCOMPARE(D->Boxes.size(), 0);
    }

    void saveCancelled()
    {
        SetLines({"q", "a"});
        PresetFileName(Path("before.dat"));
        const QString title = W->windowTitle();
        // Cancel for the save dialog: the preset name and caption stay and no file is written.
        D->Cancel();
        Click("Button6");
        QCOMPARE(W->State().FileName, Path("before.dat"));
        QCOMPARE(W->windowTitle(), title);
        QVERIFY(!QFile::exists(Path("before.dat")));
    }

    // The caption names the new path before the write, so it stays when the file
    // cannot be created.
    void saveFails()
    {
        SetLines({"q", "a"});
        const QString path = Path("no/such/dir/out.dat");
        // The path for the save dialog, then Ok for the box shown when the file cannot be created.
        D->Choose(path).Answer(TModalResult::Ok);
        Click("Button6");
        // The create error has no owner window and carries the Stop icon, unlike the editor's own
        // boxes.
        QCOMPARE(Boxes(), QStringList{"app|ﾌｧｲﾙ " + path + " を作成できません.|Tavi|Ok|Stop"});
        QCOMPARE(W->State().FileName, path);
        QCOMPARE(W->windowTitle(), "Sorvik(" + path + ")");
    }

    void closeShowsTheQuizWindow()
    {
        // A bare widget serves as the quiz window Close1 shows.
        QWidget quiz;
        Form1 = &quiz;
        SetLines({"q", "a"});
        Trigger("Close1");
        QVERIFY(W->isHidden());
        QVERIFY(quiz.isVisible());
        // Closing keeps the list and the shown entry for the editor's next showing.
        QCOMPARE(Lines(), QStringList({"q", "a"}));
        QCOMPARE(Text("Edit1"), QStringLiteral("q"));
        // Form1 is cleared before the local widget goes out of scope, so nothing reaches it
        // afterwards.
        Form1 = nullptr;
        W->show();
        Trigger("Close1"); // without a quiz window (as in these tests) it only hides
        QVERIFY(W->isHidden());
    }

    // Code page 932 has duplicate codes (ED 40 reads as the character FA 5C stands
    // for) and bytes that decode to nothing: an untouched entry keeps its bytes.
    void untouchedEntriesKeepTheirBytes()
    {
        // The fixture is copied so that saving over the copy leaves it unchanged.
        const QByteArray original = FileBytes(Fixture("ed_cp932.dat"));
        const QString path = Path("copy.dat");
        WriteFile(path, original);
        Open(path);
        QCOMPARE(Text("Edit2"), QStringLiteral("りんご"));
        // Each of the three entries is changed with its text untouched (Yes to each question),
        // then >> moves on, wrapping to the first after the third.
        for (int entry = 0; entry < 3; ++entry) {
            D->Answer(TModalResult::Yes);
            Click("Button4");
            Click("Button2");
        }
        QCOMPARE(Boxes().size(), 3);
        D->Choose(path);
        // Saves over the copy; every line must come back byte for byte.
        Click("Button6");
        QCOMPARE(FileBytes(path), original);

        // Adding the shown entry untouched copies its bytes, too.
        Click("Button2");
        // One >> from the first entry shows the second, whose question begins with the duplicate
        // code.
        QCOMPARE(Text("Edit1"), QStringLiteral("纊x"));
        D->Answer(TModalResult::Yes);
        Click("Button3");
        // Yes added the untouched pair in front of the list, and both its lines hold every byte as
        // read.
        QCOMPARE(RawLines().mid(0, 2), QByteArrayList({"\xED\x40x", "a\x80" "b\xFD\x82"}));

        // Text the learner typed is encoded: the same character typed anew gets
        // the code the code page prefers.
        Edit("Edit1")->setText(QStringLiteral("纊y"));
        D->Answer(TModalResult::Yes);
        Click("Button4");
        // Typed anew, the character is stored under the code page's preferred code, while the
        // untouched answer line keeps its bytes.
        QCOMPARE(RawLines().at(0), QByteArray("\xFA\x5Cy"));
        QCOMPARE(RawLines().at(1), QByteArray("a\x80" "b\xFD\x82"));
    }

    // Open, change, add and save: the saved file holds the learner's text in
    // code page 932 and every other line as it was.
    void roundTrip()
    {
        // A copy, so the fixture stays unchanged.
        const QString path = Path("words.dat");
        WriteFile(path, FileBytes(Fixture("ed_cp932.dat")));
        Open(path);
        // Two >> presses reach the third entry, dog.
        Click("Button2");
        Click("Button2");
        QCOMPARE(Text("Edit1"), QStringLiteral("dog"));
        QCOMPARE(Text("Edit2"), QStringLiteral("犬"));
        Edit("Edit2")->setText(QStringLiteral("いぬ"));
        D->Answer(TModalResult::Yes);
        // Yes changes the dog entry's answer in place.
        Click("Button4");
        Edit("Edit1")->setText(QStringLiteral("cat"));
        Edit("Edit2")->setText(QStringLiteral("ねこ（猫）"));
        D->Answer(TModalResult::Yes);
        // Yes adds the cat pair before every line, and the window then shows entry 1 of 4.
        Click("Button3");
        QCOMPARE(Text("Label1"), QStringLiteral("第 1 問"));
        QCOMPARE(Text("Label2"), QStringLiteral("全 4 問"));
        const QString saved = Path("saved.dat");
        D->Choose(saved);
        Click("Button6");

        // Expected file: the added pair first, then the three original entries in order, the dog
        // answer changed and the rest as read.
        const QByteArray expected = QByteArray("cat\r\n") + "\x82\xCB\x82\xB1\x81\x69\x94\x4C\x81\x6A\r\n" +
                                    "apple\r\n" + "\x82\xE8\x82\xF1\x82\xB2\r\n" + "\xED\x40x\r\n" +
                                    "a\x80" "b\xFD\x82\r\n" + "dog\r\n" + "\x82\xA2\x82\xCA\r\n";
        QCOMPARE(FileBytes(saved), expected);
        QCOMPARE(W->windowTitle(), "Sorvik(" + saved + ")");
        QCOMPARE(Boxes(), QStringList({"editor|dogに変更します。|変更|YesNoCancel|None",
                                       "editor|catを追加します。|追加|YesNoCancel|None"}));
    }

    // A character the file cannot hold is refused with a box of our own before the
    // question; the list is unchanged and the typed text stays in the boxes.
    void unstorableCharacters_data()
    {
        // A visible character is quoted between 「」 with its code point; a joiner, private-use or
        // tag character shows only its code point. The caption names the command.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("edit1");
        QTest::addColumn<QString>("edit2");
        QTest::addColumn<QString>("box");
        QTest::newRow("emoji, add") << "Button3" << "a😀b" << "x"
                                    << "editor|「😀」(U+1F600) は単語ファイルに保存できない文字です。|追加|Ok|None";
        QTest::newRow("accent in answer, change") << "Button4" << "cafe" << "café"
                                                  << "editor|「é」(U+00E9) は単語ファイルに保存できない文字です。|変更|Ok|None";
        QTest::newRow("joiner, change") << "Button4" << "x" << QString::fromUtf16(u"a\u200Db")
                                        << "editor|U+200D は単語ファイルに保存できない文字です。|変更|Ok|None";
        // The first line is 61 62 63 89, shown as "abc" and the stand-in of the
        // kept byte 89; "A" typed after it would be stored as 89 41, "陰".
        const QString box = QStringLiteral("editor|U+F789 は単語ファイルに保存できない文字です。|%1|Ok|None");
        QTest::newRow("kept byte pairs with typed A, change") << "Button4" << QStringLiteral("abc\uF789A") << "L1"
                                                             << box.arg(QStringLiteral("変更"));
        QTest::newRow("kept byte pairs with typed A, add") << "Button3" << QStringLiteral("abc\uF789A") << "L1"
                                                          << box.arg(QStringLiteral("追加"));
        QTest::newRow("yen sign, read back as backslash") << "Button4" << "x" << "¥100"
                                                         << "editor|「¥」(U+00A5) は単語ファイルに保存できない文字です。|変更|Ok|None";
        QTest::newRow("overline, read back as tilde") << "Button3" << "a‾" << "x"
                                                     << "editor|「‾」(U+203E) は単語ファイルに保存できない文字です。|追加|Ok|None";
        QTest::newRow("tag character, dropped") << "Button3" << QString::fromUcs4(U"a\U000E0041") << "x"
                                               << "editor|U+E0041 は単語ファイルに保存できない文字です。|追加|Ok|None";
    }

    void unstorableCharacters()
    {
        QFETCH(QString, button);
        QFETCH(QString, edit1);
        QFETCH(QString, edit2);
        QFETCH(QString, box);
        // The first line ends in a byte kept as read, which Edit1 shows as U+F789; Lines() is
        // compared with these strings to prove the list unchanged.
        const QStringList lines{QStringLiteral("abc\u0089"), "L1"};
        SetLines(lines);
        QCOMPARE(Text("Edit1"), QStringLiteral("abc\uF789"));
        Edit("Edit1")->setText(edit1);
        Edit("Edit2")->setText(edit2);
        // Ok for the refusal box; no question follows, so no second answer is queued.
        D->Answer(TModalResult::Ok);
        Click(button.toLatin1().constData());
        QCOMPARE(Boxes(), QStringList{box});
        // Refused text changes no line and stays in the boxes for correction.
        QCOMPARE(Lines(), lines);
        QCOMPARE(Text("Edit1"), edit1);
        QCOMPARE(Text("Edit2"), edit2);
    }

    // A line break would split an entry on disk and a NUL would end the file: the
    // boxes keep to one line whatever is pasted or set into them.
    void boxesKeepToOneLine_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("newCursor");
        // A run of line breaks becomes one space, and breaks at either end of the box's whole text
        // are dropped: "x\n\ny" pasted into "ab" at 1 gives "ax yb", with the cursor after the
        // pasted text, at 4. A NUL is removed without a space.
        QTest::newRow("copied line") << "" << 0 << "apple\r\n" << "apple" << 5;
        QTest::newRow("lines") << "" << 0 << "one\r\ntwo\nthree\r" << "one two three" << 13;
        QTest::newRow("inside") << "ab" << 1 << "x\n\ny" << "ax yb" << 4;
        QTest::newRow("break after text") << "ab" << 2 << "\rc" << "ab c" << 4;
        QTest::newRow("break before text") << "ab" << 0 << "\r\n" << "ab" << 0;
        QTest::newRow("NUL") << "ab" << 1 << QStringLiteral("x") + QChar::Null + QStringLiteral("y") << "axyb" << 3;
        QTest::newRow("plain") << "ab" << 1 << "x y" << "ax yb" << 4;
    }

    void boxesKeepToOneLine()
    {
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        QFETCH(int, newCursor);
        for (const char *name : {"Edit1", "Edit2"}) {
            QLineEdit *box = Edit(name);
            box->setText(before);
            box->setCursorPosition(cursor);
            QApplication::clipboard()->setText(pasted);
            box->paste();
            QCOMPARE(box->text(), after);
            QCOMPARE(box->cursorPosition(), newCursor);
            // The same input also goes in by setText with the text already spliced, which must
            // give the same line as the paste.
            box->setText(before.left(cursor) + pasted + before.mid(cursor));
            QCOMPARE(box->text(), after);
        }
    }

    // Characters Linux input methods type for JIS characters: a code page 932 list
    // stores their JIS codes and shows them back in the code page's form; a UTF-8
    // list stores what was typed.
    void linuxInputCharacters_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("shown");
        // Each list is one entry whose question is in the row's encoding, with book as its answer.
        QTest::newRow("code page 932") << QByteArray("\x96\x7B\r\nbook\r\n")
                                       << QByteArray("\x81\x60\x82\xC9\x82\xC2\x82\xA2\x82\xC4 "
                                                     "\x81\x61\x81\x7C\x81\x91\x81\x92\x81\xCA\x81\x5C")
                                       << QStringLiteral("～について ∥－￠￡￢―");
        QTest::newRow("UTF-8") << QByteArray("\xE6\x9C\xAC\r\nbook\r\n")
                               << QStringLiteral("〜について ‖−¢£¬—").toUtf8() << QStringLiteral("〜について ‖−¢£¬—");
    }

    void linuxInputCharacters()
    {
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, stored);
        QFETCH(QString, shown);
        const QString path = Path("words.dat");
        WriteFile(path, list);
        Open(path);
        // Typed as an input method commits it.
        Edit("Edit1")->clear();
        // The text arrives as an input method commit would deliver it, not as key presses.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("〜について ‖−¢£¬—"));
        QApplication::sendEvent(Edit("Edit1"), &commit);
        D->Answer(TModalResult::Yes);
        // Yes to the change; in either list the question shows the text as typed.
        Click("Button4");
        QCOMPARE(Boxes(), QStringList{"editor|〜について ‖−¢£¬—に変更します。|変更|YesNoCancel|None"});
        D->Choose(path);
        Click("Button6");
        // The answer line and every line ending are kept as read.
        QCOMPARE(FileBytes(path), stored + "\r\nbook\r\n");

        // A fresh window reads the saved file as a new session would, while the same scripted
        // dialogs stay in use.
        W.reset();
        W = std::make_unique<TForm2>();
        W->FormCreate(W.get());
        Open(path);
        QCOMPARE(Text("Edit1"), shown);
    }

    // The confirmation shows a readable start of the question, at once however
    // long the line is; the line stored is the whole one.
    void confirmationShowsTheStartOfALongLine_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("cut"); // the box shows only the start of the line
        // Typed rows put a 5000-character question in an editable box; cut rows load a line three
        // times BoxText::Limit long, which the window shows read-only.
        QTest::newRow("add, typed") << "Button3" << 5000 << false;
        QTest::newRow("change, typed") << "Button4" << 5000 << false;
        QTest::newRow("add, cut line") << "Button3" << int(BoxText::Limit) * 3 << true;
        QTest::newRow("change, cut line") << "Button4" << int(BoxText::Limit) * 3 << true;
    }

    void confirmationShowsTheStartOfALongLine()
    {
        QFETCH(QString, button);
        QFETCH(int, length);
        QFETCH(bool, cut);
        QString line(length, QLatin1Char('w'));
        // "abc" at the start tells the shown part apart from any other run of w's.
        line.replace(0, 3, QStringLiteral("abc"));
        SetLines({cut ? line : QStringLiteral("q"), "a"});
        // Only a loaded line this long makes Edit1 read-only.
        QCOMPARE(Edit("Edit1")->isReadOnly(), cut);
        if (!cut)
            Edit("Edit1")->setText(line);
        D->Answer(TModalResult::Yes);
        Click(button.toLatin1().constData());
        QCOMPARE(D->Boxes.size(), 1);
        const QString phrase = button == "Button3" ? QStringLiteral("を追加します。") : QStringLiteral("に変更します。");
        // The question holds the first LineText::ShownLimit characters and then the phrase,
        // whatever the line's length.
        QCOMPARE(D->Boxes.first().Text, line.left(LineText::ShownLimit) + phrase);
        // Add puts the pair at index 0 and change keeps it there, so index 0 must hold the whole
        // line.
        QVERIFY(W->State().WordList->Get(0) == line.toLatin1()); // QCOMPARE would print it all
    }

    // A line longer than a line edit's default limit comes back whole.
    void longLineUntruncated()
    {
        // 100000 characters, beyond QLineEdit's default maxLength of 32767.
        const QString line(100000, QLatin1Char('w'));
        SetLines({line, "a"});
        QCOMPARE(Text("Edit1").size(), line.size());
        D->Answer(TModalResult::Yes);
        // Yes to the change: the line stored from the box keeps all 100000 characters.
        Click("Button4");
        QCOMPARE(W->State().WordList->Get(0).size(), 100000);
    }
};

TAVI_TEST_MAIN(TestEditor)
#include "test_editor.moc"

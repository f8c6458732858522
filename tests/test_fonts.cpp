// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The layouts' fonts on the desktop's Japanese fonts: every caption shown whole.
// Run twice: with the fonts installed here, and with a fontconfig file that hides
// the IPA fonts (test_fonts_noto_cjk), as on desktops whose Japanese font is Noto CJK.
#include "Forms.h"
#include "ScriptedDialogs.h"
#include "StartUp.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolButton>
#include <optional>

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void layoutFacesAreJapaneseFonts_data();
    void layoutFacesAreJapaneseFonts();
    void everyCaptionFitsItsControl_data();
    void everyCaptionFitsItsControl();
};

void TestFonts::initTestCase()
{
    if (qEnvironmentVariableIsSet("FONTCONFIG_FILE") && QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
        QSKIP("no Japanese font under this fontconfig file: fonts-noto-cjk is not installed "
              "(scripts/install-deps installs it)");
}

void TestFonts::layoutFacesAreJapaneseFonts_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("installed"); // what it stands for where installed
    QTest::addColumn<bool>("fixedPitch");
    QTest::newRow("proportional") << QStringLiteral("ＭＳ Ｐゴシック") << QStringLiteral("IPAPGothic") << false;
    QTest::newRow("fixed pitch") << QStringLiteral("ＭＳ ゴシック") << QStringLiteral("IPAGothic") << true;
}

void TestFonts::layoutFacesAreJapaneseFonts()
{
    QFETCH(QString, face);
    QFETCH(QString, installed);
    QFETCH(bool, fixedPitch);
    const QFontInfo info{QFont(face)};
    if (QFontDatabase::hasFamily(installed))
        QCOMPARE(info.family(), installed);
    // One font for Latin and Japanese alike, so that what is measured is what is drawn.
    QVERIFY2(QFontDatabase::writingSystems(info.family()).contains(QFontDatabase::Japanese),
             qPrintable(info.family()));
    // Fixed pitch as the Japanese know it: Latin half as wide as kana.
    const QFontMetrics metrics{QFont(face)};
    const int i = metrics.horizontalAdvance(QLatin1Char('i')), W = metrics.horizontalAdvance(QLatin1Char('W'));
    QCOMPARE(i == W && 2 * W == metrics.horizontalAdvance(QChar(0x3042)), fixedPitch);
}

// Where text drawn into rect with these flags puts ink, however far outside rect.
static QRect Ink(const QFont &font, const QRect &rect, int flags, const QString &text)
{
    const int margin = 40;
    QImage image(rect.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(QPoint(margin, margin), rect.size()), flags | Qt::TextDontClip, text);
    }
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) >= 128) // pixels at least half inked
                ink |= QRect(x, y, 1, 1);
    return ink.translated(rect.topLeft() - QPoint(margin, margin));
}

static QString Where(const QWidget *w, const QRect &ink, const QRect &room)
{
    auto text = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    return w->objectName() + QLatin1String(": ink ") + text(ink) + QLatin1String(" outside ") + text(room);
}

void TestFonts::everyCaptionFitsItsControl_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("titles"); // menu titles; the about box has no menu
    QTest::newRow("quiz window") << QStringLiteral("Form1") << 2;
    QTest::newRow("editor") << QStringLiteral("Form2") << 1;
    QTest::newRow("about box") << QStringLiteral("AboutBox") << 0;
}

void TestFonts::everyCaptionFitsItsControl()
{
    QFETCH(QString, window);
    QFETCH(int, titles);
    QTemporaryDir dir;
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    {
        QFile help(QStringLiteral("help.txt"));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.write("help");
    }
    ScriptedDialogs seam;
    std::optional<StartUp> program;
    program.emplace().CreateWindows();
    QDir::setCurrent(oldCwd);
    QWidget *w = window == QLatin1String("Form1") ? Form1 : window == QLatin1String("Form2") ? Form2 : AboutBox;
    Forms::Show(w); // labels are fitted to their fonts as the window first shows

    int captions = 0;
    const auto labels = w->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->window() != w || label->text().isEmpty())
            continue;
        const int flags = label->alignment() | (label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine);
        const QRect room = label->contentsRect();
        const QRect ink = Ink(label->font(), room, flags, label->text());
        QVERIFY2(label->rect().contains(ink), qPrintable(Where(label, ink, label->rect())));
        QVERIFY2(label->parentWidget()->contentsRect().contains(label->geometry()),
                 qPrintable(label->objectName() + QLatin1String(" reaches outside its parent")));
        ++captions;
    }
    const auto buttons = w->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->window() != w || button->text().isEmpty())
            continue;
        const QRect ink = Ink(button->font(), button->rect(), Qt::AlignCenter | Qt::TextShowMnemonic, button->text());
        QVERIFY2(button->rect().contains(ink), qPrintable(Where(button, ink, button->rect())));
        ++captions;
    }
    QVERIFY(captions > 0);

    auto *main = qobject_cast<QMainWindow *>(w);
    QCOMPARE(main ? main->menuBar()->actions().size() : 0, titles);
    if (!main)
        return;
    QMenuBar *bar = main->menuBar();
    // Titles that do not fit go behind an overflow button.
    auto *overflow = bar->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY(!overflow || !overflow->isVisible());
    const auto actions = bar->actions();
    for (QAction *title : actions) {
        const QRect item = bar->actionGeometry(title);
        QVERIFY2(!item.isEmpty() && bar->rect().contains(item), qPrintable(title->text()));
        const QRect ink = Ink(bar->font(), item, Qt::AlignCenter | Qt::TextShowMnemonic, title->text());
        QVERIFY2(item.contains(ink), qPrintable(Where(bar, ink, item) + QLatin1Char(' ') + title->text()));
    }
}

TAVI_TEST_MAIN(TestFonts)
#include "test_fonts.moc"

// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The floor for Tavi's start-up: a bare Qt 6 window showing what the quiz window
// shows when it first appears, and nothing else. Its captions are Japanese, each in
// a face, pixel size and weight the quiz window shows at start (IPAPGothic bold 16,
// 13, bold 13, bold 19 and 12, IPAGothic bold 24), with a menu bar of two menus and
// Qt's own Japanese texts loaded. Labels take the size of their text as they show,
// as the quiz window's labels fit theirs before it shows; buttons are placed, so
// their fonts load when they are first drawn, as the quiz window's do. No other
// window, no program logic.
#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTranslator>

static QFont Face(const char *family, int pixels, bool bold)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTranslator qtbase;
    if (qtbase.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtbase);
    QApplication::setFont(Face("IPAPGothic", 12, false));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("単語"));
    window.resize(429, 300);
    window.menuBar()->addMenu(QStringLiteral("ファイル操作"));
    window.menuBar()->addMenu(QStringLiteral("お知らせ"));
    auto *central = new QWidget(&window);
    window.setCentralWidget(central);

    const struct {
        const char *Text, *Family;
        int Pixels;
        bool Bold;
        QPoint Place;
    } labels[] = {
        {"第 1 問", "IPAPGothic", 16, true, {16, 8}},
        {"判 定", "IPAPGothic", 16, true, {200, 8}},
        {"正答数", "IPAPGothic", 13, false, {320, 8}},
        {"bareqt 1.0.0", "IPAGothic", 24, true, {16, 40}},
    };
    for (const auto &l : labels) {
        auto *label = new QLabel(QString::fromUtf8(l.Text), central);
        label->setFont(Face(l.Family, l.Pixels, l.Bold));
        label->move(l.Place);
    }
    const struct {
        const char *Text;
        int Pixels;
        bool Bold;
        QRect Place;
    } buttons[] = {
        {"りんご", 19, true, {16, 88, 281, 25}},   {"本", 19, true, {16, 120, 281, 25}},
        {"机", 19, true, {16, 152, 281, 25}},      {"鉛筆", 19, true, {16, 184, 281, 25}},
        {">>", 13, true, {312, 88, 97, 25}},       {"読み込み", 12, false, {312, 120, 97, 25}},
        {"保 存", 12, false, {312, 152, 97, 25}},  {"閉じる", 12, false, {312, 184, 97, 25}},
    };
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.Text), central);
        button->setFont(Face("IPAPGothic", b.Pixels, b.Bold));
        button->setGeometry(b.Place);
    }
    window.show();
    return app.exec();
}

// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DesignFonts.h"

#include "ClassicLook.h"

#include <fontconfig/fontconfig.h>

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMainWindow>
#include <QPalette>
#include <QPointer>
#include <QVariant>
#include <QWidget>

// The faces the layouts are designed in.
static const QString ProportionalFace = QStringLiteral("ＭＳ Ｐゴシック");
static const QString FixedFace = QStringLiteral("ＭＳ ゴシック");

static QString InstalledFamily(const QString &face)
{
    // Name the installed font itself: a family that is not installed makes Qt build
    // a fallback list for every style and script it meets, which cost a third of the
    // start-up time.
    const QStringList subs = QFont::substitutes(face);
    return subs.isEmpty() ? face : subs.first();
}

QString DesignFonts::JapaneseFamily(const QString &preferred, bool fixedPitch)
{
    // Where the preferred font is missing, a family Qt cannot find makes it draw
    // Latin in one font and Japanese in another, measured in neither: the desktop's
    // own Japanese font (Noto CJK on many) measures what it draws.
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(preferred.toUtf8().constData()));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(fixedPitch ? "monospace" : "sans-serif"));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8 *>("ja"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    QString family = preferred;
    FcChar8 *name = nullptr;
    FcCharSet *chars = nullptr;
    // Only a font with kana and kanji: without one, any choice falls back per glyph.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch &&
        FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch && FcCharSetHasChar(chars, 0x3042) &&
        FcCharSetHasChar(chars, 0x554F))
        family = QString::fromUtf8(reinterpret_cast<const char *>(name));
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return family;
}

static void ApplyOne(QWidget *w)
{
    const QVariant face = w->property("fontFace");
    const QVariant height = w->property("fontHeight");
    if (face.isValid() || height.isValid()) {
        QFont f = w->font();
        if (face.isValid())
            f.setFamily(InstalledFamily(face.toString()));
        if (height.isValid())
            f.setPixelSize(qAbs(height.toInt()));
        const QString style = w->property("fontStyle").toString();
        f.setBold(style.contains(QLatin1String("bold")));
        f.setItalic(style.contains(QLatin1String("italic")));
        w->setFont(f);
    }
    const QVariant color = w->property("fontColor");
    if (color.isValid()) {
        QPalette p = w->palette();
        const QColor c(color.toString());
        // Active and inactive only: a disabled control keeps the greyed text.
        for (const auto group : {QPalette::Active, QPalette::Inactive})
            for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
                p.setColor(group, role, c);
        w->setPalette(p);
    }
}

// The substituted fonts stand a pixel or two taller than the designed ones: a label
// grows down to its font's line height, so descenders are not cut off.
static void FitLabels(QWidget *root)
{
    const auto labels = root->findChildren<QLabel *>();
    for (QLabel *label : labels)
        label->resize(label->width(), qMax(label->height(), QFontMetrics(label->font()).height()));
}

// A menu bar designed 20 pixels high holds its titles in the IPA fonts (18 needed),
// not in Noto CJK's taller lines (23), which would push them behind an overflow
// button. The bar grows instead, and the window with it, so that the controls below
// keep their designed room.
static void FitMenuBar(QWidget *window)
{
    auto *main = qobject_cast<QMainWindow *>(window);
    QWidget *bar = main ? main->menuWidget() : nullptr;
    if (!bar)
        return;
    const int designed = bar->maximumHeight(), needed = bar->sizeHint().height();
    if (needed <= designed)
        return;
    bar->setFixedHeight(needed);
    window->resize(window->width(), window->height() + needed - designed);
}

namespace {

// Finishes a hidden window just before it first shows: measuring a font loads it,
// and a window that starts hidden may never need its fonts. Its labels are fitted
// then, and its line edits take their fonts then, because a line edit lays out its
// text again whenever its font changes.
class TFinishOnFirstShow : public QObject {
public:
    TFinishOnFirstShow(QWidget *window, QList<QPointer<QWidget>> edits) : QObject(window), Edits(std::move(edits))
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            for (QWidget *edit : std::as_const(Edits))
                if (edit)
                    ApplyOne(edit);
            FitLabels(static_cast<QWidget *>(watched));
            deleteLater();
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    QList<QPointer<QWidget>> Edits;
};

} // namespace

// Parents first, so that children without fonts of their own inherit them. Line
// edits go to later when later is given.
static void ApplyTree(QWidget *root, QList<QPointer<QWidget>> *later)
{
    if (later && qobject_cast<QLineEdit *>(root))
        later->append(root);
    else
        ApplyOne(root);
    const auto children = root->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        ApplyTree(child, later);
}

void DesignFonts::Apply(QWidget *root)
{
    if (root->isWindow())
        ClassicLook::Apply(root);
    if (root->isWindow() && !root->isVisible()) {
        QList<QPointer<QWidget>> later;
        ApplyTree(root, &later);
        // Now, not as it first shows: a window resized once it has a native window
        // is placed by its client area, not by its frame.
        FitMenuBar(root);
        new TFinishOnFirstShow(root, std::move(later));
    } else {
        ApplyTree(root, nullptr);
        FitLabels(root);
        if (root->isWindow())
            FitMenuBar(root);
    }
}

void DesignFonts::PrepareForm(QWidget *form)
{
    QFont f = form->font();
    f.setFamily(InstalledFamily(ProportionalFace));
    f.setPixelSize(12);
    form->setFont(f);
}

void DesignFonts::InstallSubstitutes()
{
    QFont::insertSubstitution(ProportionalFace, JapaneseFamily(QStringLiteral("IPAPGothic"), false));
    QFont::insertSubstitution(FixedFace, JapaneseFamily(QStringLiteral("IPAGothic"), true));
}

// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProgramImages.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>

namespace {

#include "MAINICON.xpm"

// An icon of the style's that is made on first use. Nothing asks for the pixels of
// an extension button's icon until the button is drawn.
class TStyleIconEngine : public QIconEngine {
public:
    TStyleIconEngine(QStyle *style, QStyle::StandardPixmap which) : Style(style), Which(which) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        Real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Real().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Real().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Real().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Real().availableSizes(mode, state);
    }
    QString iconName() override { return Real().name(); }
    // A standard icon is never empty: answering without loading keeps it waiting.
    bool isNull() override { return Made && Icon.isNull(); }
    QString key() const override { return QStringLiteral("TStyleIconEngine"); }
    QIconEngine *clone() const override
    {
        auto *copy = new TStyleIconEngine(Style, Which);
        copy->Icon = Icon;
        copy->Made = Made;
        return copy;
    }

private:
    const QIcon &Real()
    {
        if (!Made) {
            Made = true;
            QStyle *style = Style ? Style.data() : QApplication::style();
            Icon = style->standardIcon(Which);
        }
        return Icon;
    }

    QPointer<QStyle> Style;
    QStyle::StandardPixmap Which;
    QIcon Icon;
    bool Made = false;
};

class TDeferringStyle : public QProxyStyle {
public:

    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override
    {
        if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new TStyleIconEngine(baseStyle(), which));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

} // namespace

QPixmap ProgramImages::Icon()
{
    // Read once: the window icon and the about box show the same image. Built from
    // the XPM's own lines, the image never passes Qt's image reader, which would
    // scan the folder of image format plugins first.
    static const QImage image(MAINICON);
    return QPixmap::fromImage(image);
}

void ProgramImages::DeferExtensionIcons()
{
    // Wraps the style Qt picked (desktop, -style or QT_STYLE_OVERRIDE), which the
    // wrapper takes over, so that setting it deletes nothing.
    QStyle *current = QApplication::style();
    if (dynamic_cast<TDeferringStyle *>(current))
        return;
    auto *style = new TDeferringStyle;
    style->setBaseStyle(current);
    QApplication::setStyle(style);
}

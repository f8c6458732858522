// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Keyboard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>

namespace {

// One filter per form, owned by the form, watching the form and each of its push buttons.
class KeyConventions : public QObject {
public:
    explicit KeyConventions(QWidget *form) : QObject(form), Form(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Any modifier other than the keypad one lets the key pass, e.g. Ctrl+Enter. The keypad's
        // Enter carries KeypadModifier and still counts.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            auto *button = qobject_cast<QPushButton *>(watched);
            if (!button || !button->hasFocus())
                return false;
            // Held down, the key presses the button once, as a click would.
            if (!key->isAutoRepeat())
                button->click();
            // Auto-repeated presses are swallowed too, so they reach no other handler.
            return true;
        }
        // F10 highlights the first visible, enabled menu; with no menu bar, or none usable, the
        // key passes on.
        if (key->key() == Qt::Key_F10 && watched == Form) {
            auto *window = qobject_cast<QMainWindow *>(Form);
            QMenuBar *bar = window ? window->menuBar() : nullptr;
            if (!bar)
                return false;
            for (QAction *menu : bar->actions()) {
                if (menu->isVisible() && menu->isEnabled()) {
                    bar->setActiveAction(menu);
                    return true;
                }
            }
        }
        return false;
    }

private:
    QWidget *Form;
};

} // namespace

void Keyboard::Conventions(QWidget *form)
{
    auto *conventions = new KeyConventions(form);
    form->installEventFilter(conventions);
    // Only buttons existing at this call get the filter; buttons created later are not covered.
    for (QPushButton *button : form->findChildren<QPushButton *>())
        button->installEventFilter(conventions);
}

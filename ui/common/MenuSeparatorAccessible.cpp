/*
 * Gives screen readers named separator items. nameMenuSeparator stores the name on the action as a
 * dynamic property, and on its first call installs a factory with QAccessible. The factory answers
 * for any QAction carrying that property with an interface that reports the separator role, the
 * stored name, the disabled state and the item's place on screen. Menu, window, parent and rect
 * are all reached through the action's parent, so the action must be a child of its QMenu.
 */
#include "ui/common/MenuSeparatorAccessible.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

const char *const kSeparatorName = "tavrelSeparatorName";

// What the accessibility tree shows for a separator item of a menu: its
// name, the separator's role, disabled, at the item's place in the menu.
class SeparatorItemAccessible final : public QAccessibleInterface {
public:
    explicit SeparatorItemAccessible(QAction *item) : m_item(item) {}

    // Becomes invalid once the action is destroyed (the QPointer clears) or once its parent is no
    // longer a QMenu.
    bool isValid() const override { return m_item && menu(); }
    QObject *object() const override { return m_item; }
    QWindow *window() const override { return menu() ? menu()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(menu()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && m_item ? m_item->property(kSeparatorName).toString() : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const QMenu *owner = menu();
        if (!owner || !m_item)
            return {};
        // actionGeometry is in the menu's coordinates; the rectangle is mapped to the screen
        // because accessibility rectangles are global.
        const QRect local = owner->actionGeometry(m_item);
        return QRect(owner->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Separator; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.disabled = true;
        // The item reports itself invisible whenever its menu is closed.
        state.invisible = !menu() || !menu()->isVisible();
        return state;
    }

private:
    QMenu *menu() const { return m_item ? qobject_cast<QMenu *>(m_item->parent()) : nullptr; }

    QPointer<QAction> m_item;
};

QAccessibleInterface *separatorFactory(const QString &className, QObject *object)
{
    // Any QAction with the property set qualifies, even when the name is empty. Every other class
    // or action returns null, so Qt's own interfaces apply.
    if (className != QLatin1String("QAction") || !object || !object->property(kSeparatorName).isValid())
        return nullptr;
    return new SeparatorItemAccessible(static_cast<QAction *>(object));
}

} // namespace

void nameMenuSeparator(QAction *item, const QString &name)
{
    // A function-local static runs its initializer once, so the factory is installed once however
    // many separators are named.
    static const bool installed = [] {
        QAccessible::installFactory(separatorFactory);
        return true;
    }();
    Q_UNUSED(installed)
    item->setProperty(kSeparatorName, name);
}

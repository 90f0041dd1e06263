/*
 * Gives combo boxes of two class names an accessible interface that reports the box's accessible
 * name as its name, or its current text when it has none, and always its current text as its
 * value. Qt consults the installed factory for each widget. The factory declines every other
 * class, so Qt's own lookup serves those widgets.
 */
#include "ui/main/NamedComboAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class NamedComboAccessible final : public QAccessibleWidget {
public:
    explicit NamedComboAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        const auto *box = static_cast<const QComboBox *>(widget());
        if (t == QAccessible::Name)
            return box->accessibleName().isEmpty() ? box->currentText() : box->accessibleName();
        if (t == QAccessible::Value)
            return box->currentText();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *namedComboFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String("CaptionedComboBox") && className != QLatin1String("DropDownBox"))
        return nullptr;
    // Asked once per box, possibly before its name is given: the name is read when asked.
    auto *box = qobject_cast<QComboBox *>(object);
    return box ? new NamedComboAccessible(box) : nullptr;
}

} // namespace

void installNamedComboAccessibility()
{
    // Later calls install nothing more, so the factory is registered at most once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(namedComboFactory);
}

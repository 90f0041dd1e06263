/*
 * Builds one check box per festival, in the order traditionalFestivals gives them. Festivals
 * already stored are ticked and disabled. chosen() returns the names behind the enabled, ticked
 * boxes, so only festivals not yet stored can come back from the dialog.
 */
#include "ui/commands/FestivalsDialog.h"

#include "core/rules/Festivals.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FestivalsDialog::FestivalsDialog(QWidget *parent, const QStringList &stored) : QDialog(parent)
{
    setObjectName(QStringLiteral("FestivalsDialog"));
    setWindowTitle(QStringLiteral("添加传统节日"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("选择要添加的传统节日（按农历或节气每年提示）："), this));
    for (const Festival &festival : traditionalFestivals()) {
        // Matching is on whole festival names, the same names FestivalCommands collects.
        const bool known = stored.contains(festival.name);
        auto *box =
            new QCheckBox(QStringLiteral("%1（%2）%3")
                              .arg(festival.name, festival.dateSpec, known ? QStringLiteral("  已保存") : QString()),
                          this);
        // The box carries the festival's name as its object name, so chosen() can return it
        // unchanged without parsing the caption.
        box->setObjectName(festival.name);
        box->setChecked(known);
        // A disabled box stays ticked to show the festival is stored, but chosen() skips it.
        box->setEnabled(!known);
        layout->addWidget(box);
        m_boxes.append(box);
    }
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("确定"));
    // As the default button, 确定 accepts the dialog when Enter is pressed.
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QStringList FestivalsDialog::chosen() const
{
    QStringList names;
    for (const QCheckBox *box : m_boxes) {
        // For example, with two festivals already stored and one new box ticked, only that new
        // festival's name is returned.
        if (box->isEnabled() && box->isChecked())
            names.append(box->objectName());
    }
    return names;
}

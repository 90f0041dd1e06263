#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;

// The window of 添加传统节日: a check box for each traditional festival (named
// after the festival, its caption giving the lunar date). Festivals already
// stored are ticked and cannot be chosen again.
class FestivalsDialog : public QDialog {
    Q_OBJECT
public:
    FestivalsDialog(QWidget *parent, const QStringList &stored);

    // The festivals ticked that are not stored yet, by name.
    QStringList chosen() const;

private:
    QList<QCheckBox *> m_boxes;
};

#pragma once

#include "RecordCommandsFixture.h"
#include "ui/commands/EditCommands.h"
#include "ui/commands/EditDialog.h"

#include <QPointer>

// The edit dialog the program opened, driven through its boxes by their names.
struct EditDialogDriver {
    QPointer<EditDialog> dialog; // the dialog deletes itself once closed

    explicit EditDialogDriver(Program &program) : dialog(program.editCommands().dialog()) {}
    bool isOpen() const { return dialog && dialog->isVisible(); }

    QComboBox &box(const char *name) { return *control<QComboBox>(*dialog, name); }
    QString caption() { return control<QLabel>(*dialog, "dateCaption")->text(); }
    QString date() { return box("dateBox").currentText(); }
    QString time() { return box("timeBox").currentText(); }
    QString summary() { return control<QLineEdit>(*dialog, "summaryBox")->text(); }
    QString setting() { return box("settingBox").currentText(); }

    void setDate(const QString &text) { box("dateBox").setEditText(text); }
    void setTime(const QString &text) { box("timeBox").setEditText(text); }
    void setSummary(const QString &text) { control<QLineEdit>(*dialog, "summaryBox")->setText(text); }
    void setSetting(const QString &text) { box("settingBox").setEditText(text); }
    void save() { control<QPushButton>(*dialog, "保存")->click(); }
    void cancel() { control<QPushButton>(*dialog, "取消")->click(); }

    // The dialog over record row `row` with another time typed and saved.
    static EditDialogDriver changeTime(Program &program, int row, const QString &time)
    {
        program.editCommands().editRow(row);
        EditDialogDriver d(program);
        d.setTime(time);
        d.save();
        return d;
    }
};

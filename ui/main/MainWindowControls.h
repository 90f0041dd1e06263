#pragma once

// The main window's controls. Each is created under its designer name as its
// objectName (the accessibility tree and the tests find it by that name).
// Only the main window's own sources include this; tests find controls by name.

class GridView;
class LunarDateBoxes;
class RepeatRuleBoxes;
class DropDownBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;

struct MainWindowControls {
    // Every control lies on the surface; a window smaller than the form (a
    // scaled screen) scrolls it, so each control can still be reached.
    QScrollArea *surfaceScroll = nullptr;
    QWidget *surface = nullptr;

    // Entry form.
    QTabWidget *dateKindTabs = nullptr;
    QGroupBox *entryFrame = nullptr;
    QLabel *dateCaption = nullptr;
    DropDownBox *dateBox = nullptr;
    QDateEdit *datePicker = nullptr;
    QLabel *timeCaption = nullptr;
    QComboBox *timeBox = nullptr;
    QLabel *summaryCaption = nullptr;
    QLineEdit *summaryBox = nullptr;
    QLabel *settingCaption = nullptr;
    QComboBox *settingBox = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *helpButton = nullptr;
    // The lunar tab's choice of month, 闰 and day, dropped down under the date
    // box; made when first asked for.
    QFrame *lunarChoice = nullptr;
    LunarDateBoxes *lunarDate = nullptr;
    // The 重复 tab's choice of a repeating kind and its boxes, dropped down
    // under the date box; made when the tab is first shown.
    QFrame *repeatChoice = nullptr;
    RepeatRuleBoxes *repeatRule = nullptr;

    // Record list.
    QGroupBox *recordFrame = nullptr;
    GridView *recordView = nullptr;
    GridView *todayView = nullptr;   // the today grid, never shown
    QLabel *emptyListHint = nullptr; // over the record grid while there is no item

    // Query and output.
    QGroupBox *queryFrame = nullptr;
    QLabel *referenceCaption = nullptr;
    QDateEdit *referenceDate = nullptr;
    QComboBox *periodBox = nullptr;
    QLabel *periodHint = nullptr;
    QLabel *queryCaption = nullptr;
    QPushButton *queryButton = nullptr;
    QFrame *separatorDark = nullptr;
    QFrame *separatorLight = nullptr;
    QLabel *outputCaption = nullptr;
    QPushButton *tableButton = nullptr;
    QLabel *tableIcon = nullptr;
    QPushButton *chartButton = nullptr;
    QLabel *reminderIcon = nullptr;
    QPushButton *todayButton = nullptr;
    QLabel *todayCaption = nullptr;
    QLabel *usageNote = nullptr;
};

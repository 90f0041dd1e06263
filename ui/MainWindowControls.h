#pragma once

// The main window's controls, each under its designer name (also its objectName).
// Only the main window's own sources include this; tests find controls by name.

class GridView;
class DropDownBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;

struct MainWindowControls {
    // Entry form.
    QTabWidget *TabStrip1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    DropDownBox *Combo3 = nullptr;
    QDateEdit *DTPicker2 = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *Combo4 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLabel *Label5 = nullptr;
    QComboBox *Combo2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command6 = nullptr;

    // Record list.
    QGroupBox *Frame2 = nullptr;
    GridView *MSFlexGrid1 = nullptr;
    GridView *MSFlexGrid2 = nullptr; // the today grid, never shown

    // Query and output.
    QGroupBox *Frame3 = nullptr;
    QLabel *Label4 = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    QComboBox *Combo1 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label10 = nullptr;
    QPushButton *Command1 = nullptr;
    QFrame *Line4 = nullptr;
    QFrame *Line3 = nullptr;
    QLabel *Label8 = nullptr;
    QPushButton *Command2 = nullptr;
    QLabel *Picture1 = nullptr;
    QPushButton *Command4 = nullptr;
    QLabel *Picture2 = nullptr;
    QPushButton *Command5 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label6 = nullptr;

    // Hidden state boxes and timers.
    QLineEdit *Text2 = nullptr; // delay counter shared by Timer2 and Timer3
    QLineEdit *Text3 = nullptr; // minute of the last alarm message
    QTimer *Timer1 = nullptr;   // one-shot start-up load
    QTimer *Timer2 = nullptr;   // deferred opening of the reminder window
    QTimer *Timer3 = nullptr;   // deferred opening of the table export
    QTimer *Timer4 = nullptr;   // alarm clock

    // The tray's popup menu.
    QMenu *tim = nullptr;
};

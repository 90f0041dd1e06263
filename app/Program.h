#pragma once

#include "core/datafile/ScheduleRecord.h"
#include "platform/Notifier.h"
#include "ui/common/DeferredOpening.h"
#include "ui/common/Services.h"
#include "ui/reminder/TodayPictureJob.h"

#include <QList>
#include <QMap>

#include <QObject>
#include <QPointer>
#include <memory>

class AlarmClock;
struct GridPictureStyle;
class DeleteCommands;
class EditCommands;
class ImportCommands;
class ExportCommands;
class FestivalCommands;
class FilterCommands;
class HolidayCommands;
class MainWindow;
class MarkCommands;
class QMenu;
class QTimer;
class ReminderWindow;
class ScheduleStore;
class SnoozeList;
class TrayIcon;
struct CommandContext;

// The running program: the store, the alarm clock and its tick, the tray icon
// and its menu, the start-up load five seconds after start (and after
// "今天提示"), the hand-over of today's list to the reminder window, and the
// grid commands. The main window is given what it shows and asks for; it owns
// no data and runs none of these.
class Program : public QObject {
    Q_OBJECT
public:
    explicit Program(Services services, QObject *parent = nullptr);
    ~Program() override;

    ScheduleStore &store() { return *m_store; }
    AlarmClock &alarmClock() { return *m_alarmClock; }
    MainWindow &mainWindow() { return *m_window; }
    ReminderWindow *reminderWindow() const;
    TrayIcon &trayIcon() { return *m_tray; }
    QMenu *trayMenu() const { return m_trayMenu; }
    const OpeningDelay &openingDelay() const { return m_openingDelay; }

    MarkCommands &markCommands() { return *m_markCommands; }
    DeleteCommands &deleteCommands() { return *m_deleteCommands; }
    EditCommands &editCommands() { return *m_editCommands; }
    ImportCommands &importCommands() { return *m_importCommands; }
    FilterCommands &filterCommands() { return *m_filterCommands; }
    ExportCommands &exportCommands() { return *m_exportCommands; }
    FestivalCommands &festivalCommands() { return *m_festivalCommands; }
    HolidayCommands &holidayCommands() { return *m_holidayCommands; }
    SnoozeList &snoozes()
    {
        loadSnoozesOnce();
        return *m_snoozes;
    }

    QString noteCsvPath() const;
    // Today's picture in the private temporary folder, named after the
    // reference date; empty when there is no such folder.
    QString todaysPictureFile() const;

public slots:
    // Driven by timers; public so tests call them without waiting.
    void runStartupLoad();       // five seconds after start or "今天提示"
    void remindToday();          // "今天提示": the load again after five seconds
    void tickReminderHandOver(); // one half-second tick of the hand-over
    void checkAlarms();          // once a second
    void openReminderWindow();
    void showMainWindow();
    // The tray icon's click and a second start: the main window, and the
    // reminder window closed so that it does not stay over the entry form.
    void showMainWindowInsteadOfReminder();
    // Whether the tray icon shows now (without it the main window never hides).
    bool trayShown() const;
    void openHelp();
    // A button chosen on an alarm's notification (its key as alarmActions made
    // it): the alarm again in 5 or 15 minutes, or the item marked done. Either
    // closes the alarm's box.
    void takeAlarmAction(const QString &key);
    // "退出运行": the tray icon taken away and the program ended; also a
    // logout's end signals.
    void quit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createTrayMenu();
    // The reminder strip above other windows or not (nothing when it is not open).
    void reminderStaysOnTop(bool onTop);
    // The reminder window's height kept in Tavrel.ini; a failed write is told.
    int reminderHeightTwips() const;
    void keepReminderHeight(int twips);
    // The tray's tip with today's count and the next alarm, at a new minute or after a change.
    void refreshTrayTip();
    GridPictureStyle todayPictureStyle() const;
    void showAlarm(const QString &title, const QString &text);
    // The buttons of alarm `serial`'s notification: the two delays, and 标记完成
    // when the alarm names one record that 标记 would mark today.
    QList<Notifier::Action> alarmActions(int serial, const QList<ScheduleRecord> &records) const;
    // The snoozes kept from an earlier run, read once, at the first need.
    void loadSnoozesOnce();
    void snoozeAlarm(const QList<ScheduleRecord> &records, int minutes);
    void markAlarmDone(const ScheduleRecord &record);

    Services m_services;
    ScheduleStore *m_store; // owned as a child
    std::unique_ptr<MainWindow> m_window;
    AlarmClock *m_alarmClock;    // owned as a child
    QMenu *m_trayMenu = nullptr; // owned by the main window
    std::unique_ptr<TrayIcon> m_tray;
    OpeningDelay m_openingDelay;
    QTimer *m_startupLoadTimer;
    QTimer *m_alarmTimer;
    DeferredOpening *m_handOver;
    std::unique_ptr<CommandContext> m_context;
    MarkCommands *m_markCommands;
    DeleteCommands *m_deleteCommands;
    EditCommands *m_editCommands;
    ImportCommands *m_importCommands;
    FilterCommands *m_filterCommands;
    ExportCommands *m_exportCommands;
    FestivalCommands *m_festivalCommands;
    HolidayCommands *m_holidayCommands;
    std::unique_ptr<SnoozeList> m_snoozes;
    // The records of the latest alarms, by serial, for their notifications' buttons.
    QMap<int, QList<ScheduleRecord>> m_alarmRecords;
    int m_alarmSerial = 0;
    QPointer<ReminderWindow> m_reminderWindow; // deletes itself when closed
    bool m_incompleteReadReported = false;
    bool m_tooManyRecordsReported = false;
    bool m_trayTipStale = true;
    qint64 m_trayTipMinute = -1;
    bool m_snoozesLoaded = false;
    // Today's picture, started after the load and ended by the hand-over.
    TodayPictureJob m_todayPicture;
};

/*
 * Gives tests a Clock whose now() changes only through set or advance, so times repeat exactly.
 */
#pragma once

#include "core/store/Clock.h"

// A clock that says what the test sets.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at = QDateTime(QDate(2025, 5, 16), QTime(9, 0))) : m_now(at) {}
    QDateTime now() const override { return m_now; }
    void set(QDateTime at) { m_now = at; }
    void set(QDate day, QTime time) { m_now = QDateTime(day, time); }
    // Negative seconds move the clock back.
    void advance(int seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now;
};

/*
 * Lets fare tests run without windows, sound or real waiting, and read back one ordered trace of
 * what was asked of the ports. FakeWorld owns the log and the fakes, and Ports() hands out plain
 * pointers to them, so it must outlive whatever uses those ports. What a test wants to steer, such
 * as the date, speech or the late-night switch, sits in public fields; the const queries return
 * these and write nothing to the log.
 */
#pragma once
// Recording fakes of every port of the fare engine: each call appends one
// line to a shared log, so tests check the order of what happened.
#include "fare/FareController.h"

#include <QDate>
#include <QStringList>

struct CallLog {
    QStringList lines;

    void Add(const QString& line) { lines << line; }
    void Clear() { lines.clear(); }
    // Matches a whole line, not a prefix, and gives -1 when there is none. Passing an earlier
    // result plus one as `from` finds the next occurrence.
    int IndexOf(const QString& line, int from = 0) const
    {
        return static_cast<int>(lines.indexOf(line, from));
    }
    // The prefix is compared as plain text, so "cell 1" also counts "cell 12 = 5"; "cell 1 ="
    // counts cell 1 alone.
    int Count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& l : lines)
            n += l.startsWith(prefix) ? 1 : 0;
        return n;
    }
    // Lines that start with `prefix`, in order.
    QStringList With(const QString& prefix) const
    {
        QStringList out;
        for (const QString& l : lines)
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
};

class FakeBoard : public IBoardCells {
public:
    explicit FakeBoard(CallLog& log)
        : log_(log)
    {
    }
    void SetCellValue(int k, const QVariant& value) override
    {
        // "cell 5 = 230" for a number, "cell 5 = '00012'" for a text
        const bool text = value.typeId() == QMetaType::QString;
        log_.Add(QStringLiteral("cell %1 = %2")
                     .arg(k)
                     .arg(text ? u'\'' + value.toString() + u'\'' : value.toString()));
        // A double or a 16-bit 230 would print just like an int 230. The extra line makes the
        // difference visible to a test that compares the log.
        if (!text && value.typeId() != QMetaType::Int)
            log_.Add(QStringLiteral("cell %1 has a value that is neither int nor text").arg(k));
    }
    void ResetCell(int k, bool lit) override
    {
        // Flags are logged as 1 or 0, here and in the panel fake, to keep the lines short and
        // exact.
        log_.Add(QStringLiteral("reset %1 %2").arg(k).arg(lit ? 1 : 0));
    }
    void StopClock() override { log_.Add(QStringLiteral("clock stop")); }
    void StartClockIfVisible() override { log_.Add(QStringLiteral("clock start")); }

private:
    CallLog& log_;
};

class FakeScroller : public IStopNameScroller {
public:
    explicit FakeScroller(CallLog& log)
        : log_(log)
    {
    }
    void SetChimei(const QString& name) override { log_.Add(QStringLiteral("chimei ") + name); }

private:
    CallLog& log_;
};

class FakeSound : public ISoundPlayer {
public:
    explicit FakeSound(CallLog& log)
        : log_(log)
    {
    }
    void SndPlay(const QString& path, const QString& slot, bool synchronous) override
    {
        // All three texts go in with a single arg call, so a percent sign in a path is not taken
        // for a placeholder.
        log_.Add(QStringLiteral("sound %1 %2 %3")
                     .arg(slot, path, synchronous ? QStringLiteral("sync") : QStringLiteral("async")));
    }
    void SndCloseAll() override { log_.Add(QStringLiteral("sound close all")); }

private:
    CallLog& log_;
};

class FakeTape : public IAnnouncements {
public:
    explicit FakeTape(CallLog& log)
        : log_(log)
    {
    }
    void TapeLoad(const QString& folder, const QString& routeText) override
    {
        log_.Add(QStringLiteral("tape [%1] [%2]").arg(folder, routeText));
    }
    bool SpeechAvailable() const override { return speech; }
    // Speech is off unless the test switches it on.
    bool speech = false;

private:
    CallLog& log_;
};

class FakePreview : public ITicketPreview {
public:
    explicit FakePreview(CallLog& log)
        : log_(log)
    {
    }
    void DrawPreview(
        int stopNo, const FareRecord& record, const QString& routeText, const QString& ticketDate) override
    {
        log_.Add(QStringLiteral("preview %1 %2 %3 [%4] [%5]")
                     .arg(stopNo)
                     .arg(record.StopName)
                     .arg(record.TicketNo)
                     .arg(routeText, ticketDate));
    }

private:
    CallLog& log_;
};

class FakeMessages : public IMessages {
public:
    explicit FakeMessages(CallLog& log)
        : log_(log)
    {
    }
    void ShowFailure(const QString& text) override { log_.Add(QStringLiteral("message ") + text); }

private:
    CallLog& log_;
};

class FakePump : public IUiPump {
public:
    explicit FakePump(CallLog& log)
        : log_(log)
    {
    }
    // Logged like any other call, so a test can check what happened before and after the pump. No
    // events are processed.
    void ProcessPendingEvents() override { log_.Add(QStringLiteral("pump")); }
    // Returns at once; only the length asked for is recorded, which keeps the tests fast.
    void WaitWithoutInput(int ms) override { log_.Add(QStringLiteral("wait %1").arg(ms)); }

private:
    CallLog& log_;
};

class FakeClock : public IClock {
public:
    QDate Today() const override { return today; }
    // A fixed day makes results independent of when the tests run. A test may assign another.
    QDate today { 2026, 3, 7 };
};

class FakePanel : public IPanelView {
public:
    explicit FakePanel(CallLog& log)
        : log_(log)
    {
    }
    bool LateNight() const override { return lateNight; }
    // Both texts start out empty, so a test sets the one that its case reads.
    QString ListDigits(bool route) const override { return route ? routeLists : sectionLists; }
    void SetStepButtonsEnabled(bool e) override { log_.Add(QStringLiteral("steps %1").arg(e ? 1 : 0)); }
    void SetClearEnabled(bool e) override { log_.Add(QStringLiteral("clear %1").arg(e ? 1 : 0)); }
    void SetInputFramesEnabled(bool e) override { log_.Add(QStringLiteral("frames %1").arg(e ? 1 : 0)); }
    void SetTapeGroupEnabled(bool e) override { log_.Add(QStringLiteral("tapegroup %1").arg(e ? 1 : 0)); }
    void SetFrame6Enabled(bool e) override { log_.Add(QStringLiteral("frame6 %1").arg(e ? 1 : 0)); }

    bool lateNight = false;
    QString routeLists;
    QString sectionLists;

private:
    CallLog& log_;
};

// All fakes on one log, wired into a FarePorts.
struct FakeWorld {
    // Must stay the first member: the fakes below take a reference to it in their initializers,
    // and members are built in order of declaration. A copy of the struct would still log into the
    // original.
    CallLog log;
    FakeBoard board { log };
    FakeScroller scroller { log };
    FakeSound sound { log };
    FakeTape tape { log };
    FakePreview preview { log };
    FakeMessages messages { log };
    FakePump pump { log };
    FakeClock clock;
    FakePanel panel { log };

    // The pointers stay owned by this struct. The fakes are shared too, so two calls give ports
    // that write to the same log.
    FarePorts Ports()
    {
        FarePorts p;
        p.board = &board;
        p.scroller = &scroller;
        p.sound = &sound;
        p.tape = &tape;
        p.preview = &preview;
        p.messages = &messages;
        p.pump = &pump;
        p.clock = &clock;
        p.panel = &panel;
        return p;
    }
};

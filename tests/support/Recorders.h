#pragma once

#include "model/ProgressSink.h"
#include "model/Reporter.h"

#include <QList>
#include <QString>

// Keeps every message, for tests to look at.
class CRecordingReporter final : public CReporter
{
public:
    struct Message
    {
        QString caption;
        QString text;
        Kind kind;
        QString details;
    };
    void Report(const QString& caption, const QString& text, Kind kind) override
    {
        messages.append({caption, text, kind, QString()});
    }
    void ReportDetailed(const QString& caption, const QString& text, const QString& details,
                        Kind kind) override
    {
        messages.append({caption, text, kind, details});
    }
    // A question is kept with the kind Plain and answered with `answer`.
    bool Ask(const QString& caption, const QString& text) override
    {
        questions.append({caption, text, Kind::Plain, QString()});
        return answer;
    }
    // A question with answers is kept likewise, with its answers in
    // `details`, and answered with `choice` (the safe one when negative).
    int Choose(const QString& caption, const QString& text, const QStringList& answers,
               int safe) override
    {
        questions.append({caption, text, Kind::Plain, answers.join(QLatin1Char('|'))});
        return choice >= 0 && choice < answers.size() ? choice : safe;
    }
    QStringList Texts() const
    {
        QStringList t;
        for (const Message& m : messages)
            t << m.text;
        return t;
    }
    QList<Message> messages;
    QList<Message> questions;
    bool answer = false;
    int choice = -1;
};

// Keeps every progress call: "begin:<text>:<lower>:<upper>", "<pos>", "end".
class CRecordingProgress final : public CProgressSink
{
public:
    void Begin(const QString& text, int lower, int upper) override
    {
        // Begin("Read", 0, 10), SetPos(5) and End leave "begin:Read:0:10", "5", "end".
        calls << QStringLiteral("begin:%1:%2:%3").arg(text).arg(lower).arg(upper);
    }
    void SetPos(int pos) override { calls << QString::number(pos); }
    void End() override { calls << QStringLiteral("end"); }
    QStringList calls;
};

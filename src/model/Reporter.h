#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Every message the user must see goes through one reporter: the GUI shows a
// message box, the command line prints to standard error, tests record it.
class CReporter
{
public:
    enum class Kind
    {
        Error,
        Warning,
        Information,
        Plain
    };

    virtual ~CReporter() = default;
    // An empty caption means the application's own caption (the program's name).
    virtual void Report(const QString& caption, const QString& text, Kind kind) = 0;
    // The same with an informative text under the message (why, and what to
    // do); reporters that cannot show it apart append it.
    virtual void ReportDetailed(const QString& caption, const QString& text, const QString& details,
                                Kind kind)
    {
        Report(caption, details.isEmpty() ? text : text + QStringLiteral("\n\n") + details, kind);
    }
    // A yes/no question whose safe answer is "No": the default button, and
    // the answer wherever nobody can be asked.
    virtual bool Ask(const QString& caption, const QString& text)
    {
        Q_UNUSED(caption);
        Q_UNUSED(text);
        return false;
    }
    // A question with answers of its own; gives the index of the one chosen.
    // `safe` is the default and the answer wherever nobody can be asked.
    virtual int Choose(const QString& caption, const QString& text, const QStringList& answers,
                       int safe)
    {
        Q_UNUSED(caption);
        Q_UNUSED(text);
        Q_UNUSED(answers);
        return safe;
    }
};

// Drops everything: for callers that report in their own words.
class CNullReporter final : public CReporter
{
public:
    void Report(const QString&, const QString&, Kind) override {}
};

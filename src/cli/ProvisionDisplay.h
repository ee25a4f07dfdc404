#pragma once

#include "ProvisionPhase.h"
#include "ProvisionRecord.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTextStream>

#include <cstdio>

// How a batch shows its progress. On a terminal: one live line per port,
// with a bar and the phase, redrawn in place. Elsewhere (a log, a pipe): one
// line per event, so that the record reads in order.
class CProvisionDisplay
{
    Q_DECLARE_TR_FUNCTIONS(CProvisionDisplay)

public:
    // `file` is the stream's own FILE, to tell whether it is a terminal.
    CProvisionDisplay(QTextStream& stream, FILE* file);

    bool Live() const { return m_Live; }

    void Progress(const QString& port, ProvisionPhase phase, int done, int total);
    // The same with the phase in words (a single unit's operation as the core names it).
    void Progress(const QString& port, const QString& phaseText, int done, int total);
    void Finished(const ProvisionRecord& record);
    // A line of its own about a port that is not worked on (busy, ...).
    void Note(const QString& port, const QString& text);
    // A line about the whole run, above the live lines.
    void Message(const QString& text);
    // The last lines of the run, below the live lines, which then stay as they are.
    void Footer(const QString& text);
    // The terminal bell, where there is a terminal to ring.
    void Bell();
    // The live lines gone from the screen, and forgotten.
    void Clear();

    // The line of a finished unit, as the event log and the live line show it.
    static QString FinishedText(const ProvisionRecord& record);
    // "[#####-----]  50%": `width` characters between the brackets.
    static QString Bar(int done, int total, int width);
    // `text` in at most `columns` characters: a longer one loses its middle
    // to an ellipsis, so that both the port and the end of a reason stay.
    static QString Fit(const QString& text, int columns);

private:
    struct Row
    {
        QString port;
        QString text;
        bool finished = false;
    };
    Row& RowOf(const QString& port);
    void Redraw(bool force);
    void Erase();
    int Columns() const;

    QTextStream& m_Out;
    FILE* m_File;
    bool m_Live = false;
    QList<Row> m_Rows;
    int m_Drawn = 0; // live lines on the screen below the cursor's line
    QElapsedTimer m_LastDraw;
};

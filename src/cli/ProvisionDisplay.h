#pragma once

#include "ProvisionPhase.h"
#include "ProvisionRecord.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

// How a batch shows its progress. On a terminal: a frame redrawn in place
// that never grows taller than the terminal, so that nothing of it scrolls
// away: a line of counts, then the units in progress, each with a bar and
// its phase, then the most recent ends, as many as fit. Elsewhere (a log, a
// pipe): one line per event, so that the record reads in order, each end
// printed once.
class CProvisionDisplay
{
    Q_DECLARE_TR_FUNCTIONS(CProvisionDisplay)

public:
    // `file` is the stream's own FILE, to tell whether it is a terminal and
    // how large. `counts`: a batch's frame begins with its line of counts.
    CProvisionDisplay(QTextStream& stream, FILE* file, bool counts = true);

    bool Live() const { return m_Live; }

    // A unit found, waiting for its turn (the run works on so many at once).
    void Waiting(const QString& port);
    void Progress(const QString& port, ProvisionPhase phase, int done, int total);
    // The same with the phase in words (a single unit's operation as the core names it).
    void Progress(const QString& port, const QString& phaseText, int done, int total);
    void Finished(const ProvisionRecord& record);
    // A waiting unit that went before its turn: no longer shown nor counted.
    void Forget(const QString& port);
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
    // The live frame for `rows` lines at most: the counts, the units in
    // progress (`running`, in the order they began), then as many of the
    // latest ends (`ended`, oldest first) as are left room for.
    static QStringList Frame(const QString& counts, const QStringList& running,
                             const QStringList& ended, int rows);

private:
    enum class State
    {
        Waiting,
        Running,
        Ok,
        Failed,
        Gone,
    };
    struct Row
    {
        QString port;
        QString text;
        State state = State::Waiting;
    };
    Row& RowOf(const QString& port);
    QString CountsText() const;
    void Redraw(bool force);
    void Erase();
    int Columns() const;
    int Rows() const;

    QTextStream& m_Out;
    FILE* m_File;
    bool m_Live = false;
    bool m_Counts = true;
    QList<Row> m_Rows;
    QHash<QString, int> m_RowOf;
    QList<int> m_Ended;  // rows, in the order their units ended
    QStringList m_Shown; // the frame's lines as drawn, top first
    QElapsedTimer m_LastDraw;
    int m_NotesSeen = 0; // StopSignals::NotesWritten at the last drawing
};

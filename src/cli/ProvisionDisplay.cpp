#include "ProvisionDisplay.h"

#include "CliContext.h"

#include "link/StopSignals.h"
#include "link/platform/Console.h"

namespace {

// Live lines are redrawn at most this often while blocks go by.
constexpr int kRedrawMs = 100;
constexpr int kBarWidth = 24;
// A terminal that does not tell its height is taken to have this many rows.
constexpr int kDefaultRows = 24;

} // namespace

CProvisionDisplay::CProvisionDisplay(QTextStream& stream, FILE* file, bool counts)
    : m_Out(stream), m_File(file), m_Live(Console::IsTerminal(file)), m_Counts(counts)
{
}

QString CProvisionDisplay::Bar(int done, int total, int width)
{
    // With 3 of 8 done and a width of 24, 9 places are filled and the percentage is 37, rounded
    // down. A total of zero or less gives an empty bar instead of a division by zero, and a count
    // past the total stays at 100%.
    const int filled = total > 0 ? qBound(0, done * width / total, width) : 0;
    const int percent = total > 0 ? qBound(0, done * 100 / total, 100) : 0;
    return QLatin1Char('[') + QString(filled, QLatin1Char('#')) +
           QString(width - filled, QLatin1Char('-')) + QStringLiteral("] %1%").arg(percent, 3);
}

QString CProvisionDisplay::FinishedText(const ProvisionRecord& r)
{
    QString text = ProvisionResultText(r.result);
    if (!r.unit.isEmpty())
        text += tr(", прибор %1").arg(r.unit);
    text += tr(", %1 с").arg(r.seconds, 0, 'f', 1);
    if (!r.message.isEmpty())
        text += QStringLiteral(": ") + r.message;
    return text;
}

QString CProvisionDisplay::Fit(const QString& text, int columns)
{
    if (text.size() <= columns)
        return text;
    // No room for an ellipsis with text beside it, so the text is simply cut. The lower bound of 0
    // matters: left() with a negative count returns the whole string.
    if (columns <= 1)
        return text.left(qMax(columns, 0));
    // The ellipsis takes one place and an odd remainder goes to the head: for 10 columns that is 5
    // characters, the ellipsis and 4 from the end.
    const int tail = (columns - 1) / 2;
    return text.left(columns - 1 - tail) + QChar(0x2026) + text.right(tail);
}

QStringList CProvisionDisplay::Frame(const QString& counts, const QStringList& running,
                                     const QStringList& ended, int rows)
{
    QStringList lines;
    if (!counts.isEmpty() && rows > 0)
        lines << counts;
    const int room = qMax(0, rows - int(lines.size()));
    lines += running.mid(0, room);
    const int left = qMax(0, room - int(running.size()));
    lines += ended.mid(qMax(0, int(ended.size()) - left));
    return lines;
}

CProvisionDisplay::Row& CProvisionDisplay::RowOf(const QString& port)
{
    const auto it = m_RowOf.constFind(port);
    if (it != m_RowOf.constEnd())
        return m_Rows[*it];
    m_RowOf.insert(port, int(m_Rows.size()));
    m_Rows.append(Row{port, QString(), State::Waiting});
    return m_Rows.last();
}

void CProvisionDisplay::Waiting(const QString& port)
{
    Row& row = RowOf(port);
    row.state = State::Waiting;
    row.text = tr("ждёт очереди");
    if (!m_Live) {
        m_Out << Printable(port + QStringLiteral(": ") + row.text) << Qt::endl;
        return;
    }
    Redraw(false);
}

void CProvisionDisplay::Progress(const QString& port, ProvisionPhase phase, int done, int total)
{
    Progress(port, ProvisionPhaseText(phase), done, total);
}

void CProvisionDisplay::Progress(const QString& port, const QString& phaseText, int done, int total)
{
    Row& row = RowOf(port);
    const bool wasRunning = row.state == State::Running;
    if (!m_Live) {
        // One line per phase, not per block.
        const bool changed = !wasRunning || row.text != phaseText;
        row.text = phaseText;
        row.state = State::Running;
        if (changed)
            m_Out << Printable(port) << QStringLiteral(": ") << phaseText << Qt::endl;
        return;
    }
    if (!wasRunning)
        m_Ended.removeAll(m_RowOf.value(port));
    row.text = Bar(done, total, kBarWidth) + QStringLiteral("  ") + phaseText;
    row.state = State::Running;
    // A unit that begins changes the frame's shape: shown at once.
    Redraw(!wasRunning);
}

void CProvisionDisplay::Finished(const ProvisionRecord& record)
{
    Row& row = RowOf(record.port);
    const bool ok =
        record.result == ProvisionResult::Ok || record.result == ProvisionResult::Unverified;
    row.state = ok ? State::Ok : State::Failed;
    if (!m_Live) {
        row.text = FinishedText(record);
        m_Out << Printable(record.port + QStringLiteral(": ") + row.text) << Qt::endl;
        return;
    }
    row.text = Bar(ok ? 1 : 0, 1, kBarWidth) + QStringLiteral("  ") + FinishedText(record);
    const int index = m_RowOf.value(record.port);
    m_Ended.removeAll(index);
    m_Ended.append(index);
    Redraw(true);
}

void CProvisionDisplay::Forget(const QString& port)
{
    if (!m_RowOf.contains(port))
        return;
    RowOf(port).state = State::Gone;
    m_Ended.removeAll(m_RowOf.value(port));
    if (m_Live)
        Redraw(true);
}

void CProvisionDisplay::Note(const QString& port, const QString& text)
{
    // Said once, above the frame, where it stays.
    Message(Printable(port + QStringLiteral(": ") + text));
}

void CProvisionDisplay::Message(const QString& text)
{
    // Erase leaves the cursor where the first row was. The message takes that place and the rows
    // are painted again below it.
    if (m_Live)
        Erase();
    m_Out << OneLine(text) << Qt::endl;
    if (m_Live)
        Redraw(true);
}

void CProvisionDisplay::Footer(const QString& text)
{
    if (m_Live) {
        if (!m_Rows.isEmpty())
            Redraw(true);
        m_Rows.clear();
        m_RowOf.clear();
        m_Ended.clear();
        m_Shown.clear();
    }
    m_Out << OneLine(text) << Qt::endl;
}

void CProvisionDisplay::Bell()
{
    if (m_Live) {
        m_Out << '\a';
        m_Out.flush();
    } else if (Console::IsTerminal(stderr)) {
        std::fputc('\a', stderr);
        std::fflush(stderr);
    }
}

void CProvisionDisplay::Clear()
{
    if (m_Live && !m_Shown.isEmpty()) {
        Erase();
        m_Out.flush();
    }
    m_Rows.clear();
    m_RowOf.clear();
    m_Ended.clear();
    m_Shown.clear();
    StopSignals::NoteLiveLines(0);
}

int CProvisionDisplay::Columns() const
{
    const int columns = Console::Columns(m_File);
    return columns > 0 ? columns : 80;
}

int CProvisionDisplay::Rows() const
{
    const int rows = Console::Rows(m_File);
    return rows > 0 ? rows : kDefaultRows;
}

QString CProvisionDisplay::CountsText() const
{
    int waiting = 0, running = 0, ok = 0, failed = 0;
    for (const Row& r : m_Rows) {
        switch (r.state) {
        case State::Waiting:
            ++waiting;
            break;
        case State::Running:
            ++running;
            break;
        case State::Ok:
            ++ok;
            break;
        case State::Failed:
            ++failed;
            break;
        case State::Gone:
            break;
        }
    }
    return tr("Приборов в работе: %1, ждут очереди: %2, готово: %3, с ошибками: %4")
        .arg(running)
        .arg(waiting)
        .arg(ok)
        .arg(failed);
}

void CProvisionDisplay::Erase()
{
    if (!m_Shown.isEmpty())
        m_Out << QStringLiteral("\x1b[%1A").arg(m_Shown.size());
    m_Out << QStringLiteral("\r\x1b[J");
    m_Shown.clear();
    StopSignals::NoteLiveLines(0);
}

void CProvisionDisplay::Redraw(bool force)
{
    if (!force && m_LastDraw.isValid() && m_LastDraw.elapsed() < kRedrawMs)
        return;
    m_LastDraw.start();
    int width = 0;
    for (const Row& r : m_Rows)
        width = qMax(width, int(r.port.size()));
    // A line longer than the terminal would wrap and move every line after it.
    const int columns = Columns() - 1;
    const auto line = [&](const Row& r) {
        return Fit(Printable(r.port.leftJustified(width) + QStringLiteral("  ") + r.text), columns);
    };
    QStringList running, ended;
    for (const Row& r : m_Rows)
        if (r.state == State::Running)
            running << line(r);
    for (int i : std::as_const(m_Ended))
        ended << line(m_Rows[i]);
    // One row is left for the cursor below the frame: a frame that fits
    // the screen is redrawn without ever scrolling it.
    const QString counts = m_Counts && m_Rows.size() > 1 ? Fit(CountsText(), columns) : QString();
    const QStringList lines = Frame(counts, running, ended, qMax(1, Rows() - 1));

    // A stop's note took the frame's place and left as many empty lines
    // below it: every line is drawn anew there.
    if (const int notes = StopSignals::NotesWritten(); notes != m_NotesSeen) {
        m_NotesSeen = notes;
        for (QString& shown : m_Shown)
            shown.clear();
    }
    if (!m_Shown.isEmpty())
        m_Out << QStringLiteral("\x1b[%1A\r").arg(m_Shown.size());
    for (int i = 0; i < lines.size(); ++i) {
        // A line as it was is passed over.
        if (i < m_Shown.size() && m_Shown[i] == lines[i])
            m_Out << '\n';
        else
            m_Out << QStringLiteral("\r\x1b[2K") << lines[i] << '\n';
    }
    if (lines.size() < m_Shown.size())
        m_Out << QStringLiteral("\x1b[J");
    m_Shown = lines;
    m_Out.flush();
    StopSignals::NoteLiveLines(int(m_Shown.size()));
}

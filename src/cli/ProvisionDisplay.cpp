#include "ProvisionDisplay.h"

#include "CliContext.h"

#include "link/platform/Console.h"

namespace {

// Live lines are redrawn at most this often while blocks go by.
constexpr int kRedrawMs = 100;
constexpr int kBarWidth = 24;

} // namespace

CProvisionDisplay::CProvisionDisplay(QTextStream& stream, FILE* file)
    : m_Out(stream), m_File(file), m_Live(Console::IsTerminal(file))
{
}

QString CProvisionDisplay::Bar(int done, int total, int width)
{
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

CProvisionDisplay::Row& CProvisionDisplay::RowOf(const QString& port)
{
    for (Row& r : m_Rows)
        if (r.port == port)
            return r;
    m_Rows.append(Row{port, QString(), false});
    return m_Rows.last();
}

QString CProvisionDisplay::Fit(const QString& text, int columns)
{
    if (text.size() <= columns)
        return text;
    if (columns <= 1)
        return text.left(qMax(columns, 0));
    const int tail = (columns - 1) / 2;
    return text.left(columns - 1 - tail) + QChar(0x2026) + text.right(tail);
}

void CProvisionDisplay::Progress(const QString& port, ProvisionPhase phase, int done, int total)
{
    Progress(port, ProvisionPhaseText(phase), done, total);
}

void CProvisionDisplay::Progress(const QString& port, const QString& phaseText, int done, int total)
{
    Row& row = RowOf(port);
    if (!m_Live) {
        // One line per phase, not per block.
        const bool changed = row.finished || row.text != phaseText;
        row.text = phaseText;
        row.finished = false;
        if (changed)
            m_Out << Printable(port) << QStringLiteral(": ") << phaseText << Qt::endl;
        return;
    }
    row.text = Bar(done, total, kBarWidth) + QStringLiteral("  ") + phaseText;
    row.finished = false;
    Redraw(false);
}

void CProvisionDisplay::Finished(const ProvisionRecord& record)
{
    Row& row = RowOf(record.port);
    row.finished = true;
    if (!m_Live) {
        row.text = FinishedText(record);
        m_Out << Printable(record.port + QStringLiteral(": ") + row.text) << Qt::endl;
        return;
    }
    const bool ok =
        record.result == ProvisionResult::Ok || record.result == ProvisionResult::Unverified;
    row.text = Bar(ok ? 1 : 0, 1, kBarWidth) + QStringLiteral("  ") + FinishedText(record);
    Redraw(true);
}

void CProvisionDisplay::Note(const QString& port, const QString& text)
{
    if (!m_Live) {
        m_Out << Printable(port + QStringLiteral(": ") + text) << Qt::endl;
        return;
    }
    Row& row = RowOf(port);
    row.text = text;
    row.finished = true;
    Redraw(true);
}

void CProvisionDisplay::Message(const QString& text)
{
    if (m_Live)
        Erase();
    m_Out << OneLine(text) << Qt::endl;
    if (m_Live)
        Redraw(true);
}

void CProvisionDisplay::Footer(const QString& text)
{
    if (m_Live) {
        Redraw(true);
        m_Rows.clear();
        m_Drawn = 0;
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
    if (m_Live && m_Drawn > 0) {
        Erase();
        m_Out.flush();
    }
    m_Rows.clear();
    m_Drawn = 0;
}

int CProvisionDisplay::Columns() const
{
    const int columns = Console::Columns(m_File);
    return columns > 0 ? columns : 80;
}

void CProvisionDisplay::Erase()
{
    if (m_Drawn > 0)
        m_Out << QStringLiteral("\x1b[%1A").arg(m_Drawn);
    m_Out << QStringLiteral("\r\x1b[J");
    m_Drawn = 0;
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
    if (m_Drawn > 0)
        m_Out << QStringLiteral("\x1b[%1A").arg(m_Drawn);
    for (const Row& r : m_Rows)
        m_Out << QStringLiteral("\r\x1b[2K")
              << Fit(Printable(r.port.leftJustified(width) + QStringLiteral("  ") + r.text),
                     columns)
              << '\n';
    m_Drawn = int(m_Rows.size());
    m_Out.flush();
}

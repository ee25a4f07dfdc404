#include "SessionProgress.h"

#include "CliContext.h"

CSessionProgress::CSessionProgress(CliContext& ctx, const QString& port)
    : m_Display(ctx.err, stderr, false), m_Port(port)
{
}

CSessionProgress::~CSessionProgress()
{
    m_Display.Clear();
}

void CSessionProgress::Show(const QString& text)
{
    m_Text = text;
    m_Display.Progress(m_Port, text, 0, 1);
}

void CSessionProgress::Begin(const QString& text, int lower, int upper)
{
    m_Text = text;
    m_Lower = lower;
    m_Upper = upper;
    m_Display.Progress(m_Port, m_Text, 0, upper - lower);
}

void CSessionProgress::SetPos(int pos)
{
    // Counted from the lower bound: after Begin(text, 10, 30), SetPos(15) draws 5 of 20.
    m_Display.Progress(m_Port, m_Text, pos - m_Lower, m_Upper - m_Lower);
}

void CSessionProgress::End()
{
    m_Display.Clear();
}

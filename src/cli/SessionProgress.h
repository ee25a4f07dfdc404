#pragma once

#include "ProvisionDisplay.h"

#include "model/ProgressSink.h"

#include <QString>

struct CliContext;

// The live line of a command that works on one converter: the port, a bar
// and the operation the core is in, on standard error when that is a
// terminal, drawn as provision draws its lines. It is gone before anything
// else is printed; a pipe or a log gets nothing from it.
class CSessionProgress final : public CProgressSink
{
public:
    CSessionProgress(CliContext& ctx, const QString& port);
    ~CSessionProgress() override;

    // Shown at once, without an operation (connecting, the versions).
    void Show(const QString& text);
    void Begin(const QString& text, int lower, int upper) override;
    void SetPos(int pos) override;
    void End() override;

private:
    CProvisionDisplay m_Display;
    QString m_Port;
    QString m_Text;
    int m_Lower = 0;
    int m_Upper = 0;
};

#pragma once

#include "model/Reporter.h"

#include <QPointer>

class QWidget;

// Shows each message in a modal message box over `parent` (or the active
// window). An empty caption becomes the application's name.
class CMessageBoxReporter final : public CReporter
{
public:
    explicit CMessageBoxReporter(QWidget* parent = nullptr);
    void Report(const QString& caption, const QString& text, Kind kind) override;
    void ReportDetailed(const QString& caption, const QString& text, const QString& details,
                        Kind kind) override;
    bool Ask(const QString& caption, const QString& text) override;
    int Choose(const QString& caption, const QString& text, const QStringList& answers,
               int safe) override;

private:
    QPointer<QWidget> m_Parent;
};

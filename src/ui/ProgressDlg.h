#pragma once

#include "model/ProgressSink.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

class QLabel;
class QProgressBar;

// The waiting window of every long operation. Modeless: it disables its owner
// while it is up and gives it back on every way out, but only if it was the
// one that disabled it. The user cannot close it; its caller does.
class CProgressDlg : public QDialog, public CProgressSink
{
    Q_OBJECT

public:
    // `owner`: the window whose top-level window is disabled while the
    // dialog is up; none means the application's active window.
    explicit CProgressDlg(QWidget* owner = nullptr);
    ~CProgressDlg() override;

    bool CreateModeless(QWidget* parent = nullptr);
    // Dispatches everything waiting in the event queue.
    void PumpMessages();
    void ShowPercent(int position);
    // Enables the owner again if this dialog disabled it, then hides.
    bool DestroyWindow();

    void SetText(const QString& text);
    void SetRange(int lower, int upper);
    void SetPosition(int position);

    QString PercentText() const;
    QString Text() const;

    // CProgressSink: the operations of the model and the link drive it.
    void Begin(const QString& text, int lower, int upper) override;
    void SetPos(int pos) override;
    // Keeps the window up until it has been shown kMinimumShownMs, then
    // destroys it: a quick operation's window stays long enough to be read.
    void End() override;

    // The least time End leaves the window up; the operations themselves
    // never wait for the window's sake.
    static constexpr int kMinimumShownMs = 300;

    int m_Lower = 0;
    int m_Upper = 100;
    bool m_OwnerDisabled = false;
    QPointer<QWidget> m_pParentWnd;

signals:
    // A new percentage text was shown.
    void percentShown(const QString& text);

public slots:
    // Enter, Escape and the close button leave the dialog open.
    void accept() override {}
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Controls, each named as its member (tests find them by that name).
    QProgressBar* m_Progress = nullptr;
    QLabel* m_Text = nullptr;
    QLabel* m_Percent = nullptr;

    QPointer<QWidget> m_Owner;
    bool m_Created = false;
    QElapsedTimer m_ShownFor;
};

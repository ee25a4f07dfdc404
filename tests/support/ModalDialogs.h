#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>

// How long a modal dialog may take to come up once the test has asked for it.
inline constexpr int kModalWaitMs = 10000;

// Runs `act` on the next modal dialog of type T once it is up; arm it, then
// do what opens the dialog. Nothing here can leave a test hanging in the
// dialog's exec():
// - no T within the wait fails the test with a message naming T and the
//   test that asked for it, and closes another modal dialog that stands in
//   its place;
// - a T that `act` leaves open after a failed check is closed.
template <class T, class F> void OnModal(F act, int waitMs = kModalWaitMs)
{
    const QString wanted = QString::fromLatin1(T::staticMetaObject.className());
    const QString asker = QStringLiteral("%1(%2)").arg(
        QString::fromLatin1(QTest::currentTestFunction()),
        QString::fromLatin1(QTest::currentDataTag() ? QTest::currentDataTag() : ""));
    auto* poll = new QTimer;
    poll->setInterval(10);
    const QDeadlineTimer deadline(waitMs);
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (T* dlg = qobject_cast<T*>(modal)) {
            poll->stop();
            poll->deleteLater();
            const QPointer<QDialog> shown = qobject_cast<QDialog*>(dlg);
            act(dlg);
            if (shown && shown->isVisible() && QTest::currentTestFailed())
                shown->reject();
            return;
        }
        if (!deadline.hasExpired())
            return;
        poll->stop();
        poll->deleteLater();
        QString why = QStringLiteral("%1 asked for a modal %2, which did not come up within %3 ms")
                          .arg(asker, wanted)
                          .arg(waitMs);
        // A T that is up but not the active modal widget is closed too, so
        // that its exec() returns and the failure is told at once.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* stray = qobject_cast<T*>(w); stray && stray->isVisible()) {
                if (auto* d = qobject_cast<QDialog*>(stray))
                    d->reject();
                else
                    stray->close();
            }
        if (modal && !qobject_cast<T*>(modal)) {
            why += QStringLiteral("; up instead: %1 \"%2\", closed")
                       .arg(QString::fromLatin1(modal->metaObject()->className()),
                            modal->windowTitle());
            if (auto* other = qobject_cast<QDialog*>(modal))
                other->reject();
            else
                modal->close();
        }
        QTest::qFail(qPrintable(why), __FILE__, __LINE__);
    });
    poll->start();
}

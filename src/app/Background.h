#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

// Work the window must not wait for (a store that may take its connect
// time-out to answer) runs on a thread of Qt's pool; its result comes back
// to `done` on the thread of `context`, through the event loop, so that the
// window stays responsive meanwhile. Nothing comes back once `context` is
// gone: a dialog closed meanwhile drops what it asked for. `work` must not
// touch the window: it gets what it needs by value.
namespace Background {

template <typename Work, typename Done> void Run(QObject* context, Work work, Done done)
{
    using Result = std::decay_t<std::invoke_result_t<Work&>>;
    // Held through a pointer: a result need not have a default.
    using Held = std::shared_ptr<Result>;
    auto promise = std::make_shared<QPromise<Held>>();
    auto* watcher = new QFutureWatcher<Held>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, done = std::move(done)]() mutable {
                         const QFuture<Held> future = watcher->future();
                         watcher->deleteLater();
                         if (future.resultCount() > 0)
                             done(std::move(*future.result()));
                     });
    watcher->setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        promise->addResult(std::make_shared<Result>(work()));
        promise->finish();
    });
}

} // namespace Background

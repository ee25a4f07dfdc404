#include "WriteIntent.h"

#include <QUuid>

QString CWriteIntent::StateKey(State state)
{
    switch (state) {
    case State::Open:
        return QStringLiteral("writing");
    case State::Proved:
        return QStringLiteral("proved");
    case State::Unchecked:
        return QStringLiteral("written");
    case State::NothingWritten:
        return QStringLiteral("not written");
    case State::Failed:
        return QStringLiteral("failed");
    case State::Superseded:
        return QStringLiteral("superseded");
    }
    return QString();
}

std::optional<CWriteIntent::State> CWriteIntent::ParseState(const QString& key)
{
    for (State s : {State::Open, State::Proved, State::Unchecked, State::NothingWritten,
                    State::Failed, State::Superseded})
        if (StateKey(s) == key)
            return s;
    return std::nullopt;
}

QString CWriteIntent::NewId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

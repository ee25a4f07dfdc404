#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <memory>

// A window's control found by its object name, so that tests do not depend
// on how the window keeps its controls. A control that is not there (renamed,
// or of another type) ends the test program at once with its name, rather
// than as a crash on a null pointer.
template <class T>
T* Control(const QObject* owner, const char* name)
{
    T* found = owner ? owner->findChild<T*>(QLatin1String(name)) : nullptr;
    if (!found)
        qFatal("no control \"%s\" of the expected type in %s", name,
               owner ? owner->metaObject()->className() : "(null)");
    return found;
}

template <class T>
T* Control(const QObject& owner, const char* name)
{
    return Control<T>(&owner, name);
}

template <class T, class Owner>
T* Control(const std::unique_ptr<Owner>& owner, const char* name)
{
    return Control<T>(owner.get(), name);
}

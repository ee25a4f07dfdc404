#pragma once

#include <QString>
#include <QtGlobal>

// A folder's writers in turn: an exclusive lock taken when made and let go
// when it ends. Another holder is waited for at most `waitMs`: a stopped
// program or a stuck network lock must not hold a read or a write for good,
// so the lock may end up not taken (Held), and the holder then does without
// it. Each holder takes the lock itself, so that the threads of one program
// exclude each other as two programs do. Where the file system has no locks
// it is taken at once and holds nothing. Each platform locks its own way
// (platform/<name>/FolderLock.cpp).
class CFolderLock
{
public:
    CFolderLock(const QString& dir, int waitMs);
    ~CFolderLock();
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

    // False when another held it for all of `waitMs`.
    bool Held() const { return m_Held; }

private:
    // The platform's own handle on what it locks (a descriptor, a HANDLE).
    qintptr m_Handle = -1;
    bool m_Held = true;
};

#pragma once

#include <QString>
#include <QtGlobal>

// A folder's writers in turn: an exclusive lock taken when made, waited for
// while another holds it, and let go when it ends. Each holder takes the
// lock itself, so that the threads of one program exclude each other as two
// programs do. Where the file system has no locks it is taken at once and
// holds nothing. Each platform locks its own way (platform/<name>/FolderLock.cpp).
class CFolderLock
{
public:
    explicit CFolderLock(const QString& dir);
    ~CFolderLock();
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

private:
    // The platform's own handle on what it locks (a descriptor, a HANDLE).
    qintptr m_Handle = -1;
};

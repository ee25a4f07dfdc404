#pragma once

// The Windows tests' runs of programs: ours (dravo-cli.exe, the installer)
// with their output, and the build machine's own tools (pdftotext), which
// Wine starts as Linux programs, without pipes, by their path.

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

// One run of a Windows program.
struct WinRun
{
    int status = -1; // exit status; -1 when it crashed or hung
    QByteArray out;
    QString err;
};

inline WinRun RunWindowsProgram(const QString& program, const QStringList& args,
                                int timeoutMs = 120000)
{
    QProcess p;
    p.start(program, args);
    WinRun r;
    if (!p.waitForFinished(timeoutMs)) {
        r.err = program + QStringLiteral(": ") + p.errorString();
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// dravo-cli.exe as the installer lays it down, with the DLLs and plugins
// beside it (scripts/windows.sh programs makes that folder).
inline WinRun RunCli(const QStringList& args, int timeoutMs = 120000)
{
    return RunWindowsProgram(QStringLiteral(DRAVO_APP_DIR "/dravo-cli.exe"), args, timeoutMs);
}

// Starts a Linux program of the build machine (`unixPath`). Wine gives such
// a program no pipes, no exit status and no handle to wait on: what it makes
// is read from the files it writes, once they are there. False when it could
// not be started.
inline bool StartLinuxProgram(const QString& unixPath, const QStringList& args)
{
    QString command = unixPath;
    for (const QString& a : args)
        command += QStringLiteral(" \"") + a + QLatin1Char('"');
    std::wstring line = command.toStdWString();
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

// A Windows path as the Linux programs see it, through Wine's own mapping
// of its drives; empty outside Wine.
inline QString UnixPath(const QString& windowsPath)
{
    using ToUnix = char*(__cdecl*)(const wchar_t*);
    const auto toUnix = reinterpret_cast<ToUnix>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
    if (!toUnix)
        return QString();
    const std::wstring native = QDir::toNativeSeparators(windowsPath).toStdWString();
    char* unix = toUnix(native.c_str());
    if (!unix)
        return QString();
    const QString path = QString::fromUtf8(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return path;
}

// A shortcut (.lnk) as the Start menu starts it: the program and its
// arguments, read through the shell's own interface; empty when it cannot
// be read.
struct Shortcut
{
    QString program;
    QString arguments;
};

inline Shortcut ReadShortcut(const QString& lnk)
{
    Shortcut found;
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        const std::wstring path = QDir::toNativeSeparators(lnk).toStdWString();
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
                wchar_t text[MAX_PATH * 2]{};
                if (SUCCEEDED(link->GetPath(text, int(std::size(text)), nullptr, 0)))
                    found.program = QDir::fromNativeSeparators(QString::fromWCharArray(text));
                text[0] = 0;
                if (SUCCEEDED(link->GetArguments(text, int(std::size(text)))))
                    found.arguments = QString::fromWCharArray(text);
            }
            file->Release();
        }
        link->Release();
    }
    if (com)
        CoUninitialize();
    return found;
}

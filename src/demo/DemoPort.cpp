#include "DemoPort.h"

#include "DemoMode.h"

#include "link/Trace.h"
#include "model/ImageFile.h"
#include "sim/SimConfig.h"
#include "sim/SimDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

#include <thread>

namespace {

// One character at 9600 baud with 8 data bits, no parity and 2 stop bits:
// start bit + 8 + 2 = 11 bits.
constexpr std::chrono::nanoseconds kCharTime{11 * 1000000000LL / 9600};

QString LockPath()
{
    return DemoMode::Folder() + QStringLiteral("/converter.lock");
}

std::unique_ptr<QLockFile> MakeLock()
{
    auto lock = std::make_unique<QLockFile>(LockPath());
    // Held as long as the program has the port: never stale while it runs.
    lock->setStaleLockTime(0);
    return lock;
}

PortStatus BusyWith(const QLockFile& lock)
{
    PortStatus status;
    status.state = PortState::Busy;
    qint64 pid = 0;
    QString host, app;
    if (lock.getLockInfo(&pid, &host, &app))
        status.holder = {pid, app};
    return status;
}

} // namespace

CDemoPort::CDemoPort(bool paced) : m_Paced(paced) {}

CDemoPort::~CDemoPort()
{
    Close();
}

CResult CDemoPort::Open(const QString& name)
{
    Close();
    m_Status = PortStatus();
    const QString error =
        QCoreApplication::translate("DemoPort", "Ошибка oткрытия порта <%1>").arg(name);
    if (name != DemoMode::PortName()) {
        m_Status.state = PortState::NotFound;
        m_Status.name = name;
        return CResult::Failed(error);
    }
    QDir().mkpath(DemoMode::Folder());
    m_Lock = MakeLock();
    if (!m_Lock->tryLock(0)) {
        m_Status = m_Lock->error() == QLockFile::LockFailedError ? BusyWith(*m_Lock) : PortStatus();
        if (m_Status.state != PortState::Busy) {
            m_Status.state = PortState::Failed;
            m_Status.systemError = QCoreApplication::translate(
                                       "DemoPort", "папка демонстрации %1 недоступна для записи")
                                       .arg(QDir::toNativeSeparators(DemoMode::Folder()));
        }
        m_Lock.reset();
        Trace::Note(name, QCoreApplication::translate("Trace", "не открыт: ") +
                              PortStatusText::Short(m_Status));
        return CResult::Failed(error);
    }
    // What the last run left, or a fresh converter.
    CParamDravo image;
    const bool kept = QFile::exists(DemoMode::ImagePath()) &&
                      ReadWholeImageFile(DemoMode::ImagePath(), image).Ok();
    if (!kept)
        image = DemoMode::FreshImage();
    m_Device = std::make_unique<CSimDevice>(CSimConfig(), image);
    if (!kept)
        KeepImage();
    m_Name = name;
    m_Status.state = PortState::Free;
    m_Fault = LineFault::None;
    m_Reply.clear();
    m_Taken = 0;
    Trace::Note(name, QCoreApplication::translate("Trace", "открыт"));
    return CResult();
}

bool CDemoPort::Close()
{
    if (m_Device)
        Trace::Note(m_Name, QCoreApplication::translate("Trace", "закрыт"));
    m_Device.reset();
    if (m_Lock)
        m_Lock->unlock();
    m_Lock.reset();
    m_Name.clear();
    m_Reply.clear();
    m_Taken = 0;
    return true;
}

CResult CDemoPort::SetTimeouts(int readTotalMs)
{
    if (!IsOpen() || readTotalMs < 0)
        return CResult::Failed();
    m_ReadTimeoutMs = readTotalMs;
    return CResult();
}

bool CDemoPort::IsOpen() const
{
    return m_Device != nullptr;
}

bool CDemoPort::Write(const QByteArray& bytes)
{
    if (!IsOpen())
        return false;
    // What is left of an earlier reply never counts as this one's.
    if (m_Taken < m_Reply.size())
        Trace::Discarded(m_Name, m_Reply.mid(m_Taken));
    m_Reply.clear();
    m_Taken = 0;
    // The request leaves the line before the converter can answer it.
    if (m_Paced)
        std::this_thread::sleep_for(kCharTime * bytes.size());
    Trace::Sent(m_Name, bytes, true);
    const CParamDravo before = m_Device->Image();
    for (char c : bytes)
        if (const std::optional<QByteArray> reply = m_Device->Receive(c))
            m_Reply += *reply;
    if (!(m_Device->Image() == before))
        KeepImage();
    m_ReplyStart = Clock::now();
    m_Fault = LineFault::None;
    return true;
}

CDemoPort::Clock::time_point CDemoPort::Arrival(qsizetype n) const
{
    return m_ReplyStart + kCharTime * n;
}

bool CDemoPort::ReadExact(int count, QByteArray& out)
{
    out.clear();
    if (!IsOpen() || count < 0)
        return false;
    const qsizetype available = m_Reply.size() - m_Taken;
    qsizetype n = qMin<qsizetype>(count, available);
    bool complete = n == count;
    if (m_Paced) {
        // A read waits for its characters, at most its time-out; what has
        // not arrived by then is not there.
        const Clock::time_point deadline =
            Clock::now() + std::chrono::milliseconds(m_ReadTimeoutMs);
        if (complete && Arrival(m_Taken + n) <= deadline) {
            std::this_thread::sleep_until(Arrival(m_Taken + n));
        } else {
            std::this_thread::sleep_until(deadline);
            const qsizetype arrived = qsizetype((deadline - m_ReplyStart) / kCharTime) - m_Taken;
            n = qBound<qsizetype>(0, arrived, n);
            complete = false;
        }
    }
    out = m_Reply.mid(m_Taken, n);
    m_Taken += n;
    Trace::Received(m_Name, out, count,
                    complete ? Trace::ReadEnd::Complete : Trace::ReadEnd::TimedOut);
    m_Fault = complete ? LineFault::None : LineFault::Silent;
    return complete;
}

void CDemoPort::KeepImage()
{
    // The demo goes on in memory should its folder not take the file.
    (void)WriteImageFile(DemoMode::ImagePath(), m_Device->Image());
}

PortStatus CDemoPort::CheckAccess()
{
    PortStatus status;
    if (!QDir().mkpath(DemoMode::Folder())) {
        status.state = PortState::Free;
        return status;
    }
    const std::unique_ptr<QLockFile> lock = MakeLock();
    if (!lock->tryLock(0))
        return lock->error() == QLockFile::LockFailedError ? BusyWith(*lock) : status;
    lock->unlock();
    status.state = PortState::Free;
    return status;
}

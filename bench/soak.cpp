// soak: many cycles of read, write and verify against dravo-sim, with faults
// drawn at random for every cycle, and the link's promises checked after each:
//   - a write reported as successful left exactly the sent image in the unit;
//   - the unit's own bytes never change;
//   - no call takes longer than its time-out allows, no operation more
//     exchanges than its retries allow;
//   - a failure is reported as a failure (a read that succeeds returns the
//     unit's image, a write into a rejected block never succeeds, a failed
//     write leaves every block either old or new).
// Ends with one line: cycles, faults injected, successes, clean failures,
// violations. Not part of the tests: it takes minutes.
//
//   soak [--cycles N] [--jobs J] [--seed S] [--verbose]

#include "link/DeviceChannel.h"
#include "link/DeviceOps.h"
#include "link/SerialPort.h"
#include "model/ImageFile.h"
#include "model/ParamDravo.h"
#include "model/Reporter.h"
#include "model/SensorCatalog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Stress-tests reading and writing under random faults. Threads started by main take cycle numbers
// from one counter, and each owns a CWorker with its own random generator and image file. A cycle
// draws its Faults, starts a simulator that loads and saves that file, and sends the link
// operations through a CTimedChannel, which collects late calls and request counts for checking.
// Once the simulator has stopped, the file is compared with its state before and with the image
// sent. Broken rules gather as texts within the cycle, and the outcome goes to the shared Totals.
constexpr quint16 kDeviceVersion = 258; // dravo-sim's
// A successful ReadVersions is compared with this pair, so a damaged reply taken for a good one
// counts as a violation.
constexpr quint16 kLoaderVersion = 5;
// The wizard's read time-out, and a shorter one for the cycles that pace the
// line like 9600 baud, so that those stay affordable.
constexpr int kReadTimeoutMs = 500;
constexpr int kPacedReadTimeoutMs = 150;
// What a loaded machine may add to a call beyond its time-out.
constexpr int kCallMarginMs = 300;
constexpr int kOpMarginMs = 1500;
// One paced block reply: the 37-character request in, the 53-character reply out.
constexpr int kPacedReadExchangeMs = (37 + 53) * 11 * 1000 / 9600 + 1;

std::mutex g_PrintLock;
bool g_Verbose = false;

void Say(const QString& text)
{
    std::lock_guard<std::mutex> lock(g_PrintLock);
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

// The real port, with every call timed and counted.
class CTimedChannel final : public IDeviceChannel
{
public:
    explicit CTimedChannel(CSerialPort& port) : m_Port(port) {}
    bool IsOpen() const override { return m_Port.IsOpen(); }
    bool Write(const QByteArray& bytes) override
    {
        QElapsedTimer t;
        t.start();
        const bool ok = m_Port.Write(bytes);
        Note(t.elapsed(), m_Port.WriteTimeout(), "write");
        // Failed writes count as well. An exchange begins with one write, so this is also the
        // number of exchanges tried.
        ++m_Writes;
        return ok;
    }
    bool ReadExact(int count, QByteArray& out) override
    {
        QElapsedTimer t;
        t.start();
        const bool ok = m_Port.ReadExact(count, out);
        Note(t.elapsed(), m_Port.ReadTimeout(), "read");
        return ok;
    }
    void Reset() { m_Writes = 0; }
    int Writes() const { return m_Writes; }
    QStringList m_Late; // calls that took longer than their time-out allows

private:
    void Note(qint64 ms, int timeoutMs, const char* what)
    {
        // With a 500 ms time-out, 800 ms still passes and 801 ms is noted. The call's result is
        // not touched, so a late call can still succeed.
        if (ms > timeoutMs + kCallMarginMs)
            m_Late << QStringLiteral("%1 took %2 ms, time-out %3 ms")
                          .arg(QLatin1String(what))
                          .arg(ms)
                          .arg(timeoutMs);
    }
    CSerialPort& m_Port;
    int m_Writes = 0;
};

// Keeps the texts a CResult shows, so that Operations can require none after a successful write
// and at most one after a failed one.
class CCountingReporter final : public CReporter
{
public:
    void Report(const QString&, const QString& text, Kind) override { m_Texts << text; }
    QStringList m_Texts;
};

// One dravo-sim, started with the cycle's faults; killed through a pidfd so
// that a late kill can never reach another process.
class CSim
{
public:
    ~CSim() { Stop(); }
    bool Start(const QStringList& args)
    {
        m_Process.setProgram(QStringLiteral(DRAVO_BIN_DIR "/dravo-sim"));
        m_Process.setArguments(args);
        if (!g_Verbose)
            m_Process.setStandardErrorFile(QProcess::nullDevice());
        m_Process.start(QIODevice::ReadOnly);
        if (!m_Process.waitForStarted(10000))
            return false;
        m_PidFd = int(syscall(SYS_pidfd_open, pid_t(m_Process.processId()), 0));
        // readLine needs a complete line, so partial output keeps the loop waiting; the 10 s limit
        // applies to each wait, not to the whole start.
        while (!m_Process.canReadLine())
            if (!m_Process.waitForReadyRead(10000))
                return false;
        m_Port = QString::fromLocal8Bit(m_Process.readLine()).trimmed();
        return !m_Port.isEmpty();
    }
    QString Port() const { return m_Port; }
    // Safe from any thread while the process object lives.
    void Kill() const
    {
        if (m_PidFd >= 0)
            syscall(SYS_pidfd_send_signal, m_PidFd, SIGKILL, nullptr, 0);
    }
    // Asks first with SIGTERM and kills after 10 s. The descriptor is closed last and set to -1,
    // so the destructor can call this again after an explicit Stop. No thread may still be in Kill
    // at this point, or it could signal through a closed descriptor.
    void Stop()
    {
        if (m_Process.state() != QProcess::NotRunning) {
            m_Process.terminate();
            if (!m_Process.waitForFinished(10000)) {
                m_Process.kill();
                m_Process.waitForFinished(10000);
            }
        }
        if (m_PidFd >= 0)
            ::close(m_PidFd);
        m_PidFd = -1;
    }

private:
    QProcess m_Process;
    QString m_Port;
    int m_PidFd = -1;
};

// The defaults mean no fault. rejectBlock and killAfterMs use -1 for that, since block 0 and a
// kill after 0 ms are both valid draws.
struct Faults
{
    int corruptEvery = 0;
    QList<int> drops;
    int rejectBlock = -1;
    int garbage = 0;
    bool paced = false;
    int turnaround = 0;
    int killAfterMs = -1;

    int Count() const
    {
        // Counts what was drawn, not what took effect. Each switch adds 1 and each dropped request
        // adds 1: corruptEvery 5, drops 3 and 9, and paced give 1 + 2 + 1 = 4.
        return (corruptEvery > 0) + int(drops.size()) + (rejectBlock >= 0) + (garbage > 0) + paced +
               (killAfterMs >= 0);
    }
    QStringList Args() const
    {
        QStringList a;
        if (corruptEvery > 0)
            a << QStringLiteral("--corrupt-every") << QString::number(corruptEvery);
        for (int d : drops)
            a << QStringLiteral("--drop-request") << QString::number(d);
        if (rejectBlock >= 0)
            a << QStringLiteral("--reject-block") << QString::number(rejectBlock);
        if (garbage > 0)
            a << QStringLiteral("--garbage-after") << QString::number(garbage);
        if (paced)
            a << QStringLiteral("--baud-timing") << QStringLiteral("--turnaround")
              << QString::number(turnaround);
        return a;
    }
    QString Text() const
    {
        QStringList t = Args();
        if (killAfterMs >= 0)
            t << QStringLiteral("kill@%1ms").arg(killAfterMs);
        return t.isEmpty() ? QStringLiteral("none") : t.join(u' ');
    }
};

// Each fault has its own chance, so several can meet in one cycle, while about 37 % of the cycles
// have none. The order of the draws is part of what a seed means: adding or moving one changes the
// cycles that follow.
Faults Draw(QRandomGenerator& rng)
{
    Faults f;
    const auto chance = [&](double p) { return rng.generateDouble() < p; };
    if (chance(0.25))
        f.corruptEvery = rng.bounded(2, 40);
    // One to three drops, since the upper bound is excluded. The 193 requests are 1 for the
    // versions and 64 each for read, write and verify; retries push the total up, and a drop
    // numbered past the last request has no effect.
    if (chance(0.25))
        for (int i = 0, n = rng.bounded(1, 4); i < n; ++i)
            f.drops << rng.bounded(1, 200); // a cycle sends about 193 requests
    if (chance(0.10))
        f.rejectBlock = rng.bounded(CParamDravo::BlockCount);
    if (chance(0.20))
        f.garbage = rng.bounded(1, 80);
    if (chance(0.02)) {
        f.paced = true;
        // Near the time-out: the block reply arrives 5 to 40 ms before it.
        f.turnaround = kPacedReadTimeoutMs - kPacedReadExchangeMs - rng.bounded(5, 41);
    }
    // The kill has to fall inside the cycle to matter. The 128 block reads of a full paced cycle
    // alone take over 13 s on the line, so its range reaches to 20 s instead of 150 ms.
    if (chance(0.08))
        f.killAfterMs = rng.bounded(f.paced ? 20000 : 150);
    return f;
}

// Shared by all workers, hence atomic. A cycle's outcome goes to just one of successes,
// cleanFailures and violations, while faults adds up what was drawn.
struct Totals
{
    std::atomic<qint64> cycles{0}, faults{0}, successes{0}, cleanFailures{0}, violations{0};
};

// Lives on one thread and keeps one unit across its cycles: each cycle starts from the image the
// last one left in m_File.
class CWorker
{
public:
    CWorker(int id, quint64 seed, Totals& totals) : m_Id(id), m_Rng(seed), m_Totals(totals) {}

    bool Init()
    {
        if (!m_Dir.isValid())
            return false;
        m_File = m_Dir.filePath(QStringLiteral("unit.img"));
        // A fresh unit of its own serial number, kept in the file from then on.
        CSim sim;
        if (!sim.Start({QStringLiteral("--serial"), QString::number(100 + m_Id),
                        QStringLiteral("--save"), m_File}))
            return false;
        // Stopped before the file is read, so that the simulator no longer writes to it.
        sim.Stop();
        if (const CResult read = ReadImageFile(m_File, m_Owned); !read) {
            Say(read.Message());
            return false;
        }
        FillDefaultSensors(m_Sensors);
        return true;
    }

    void Cycle(qint64 number)
    {
        const Faults f = Draw(m_Rng);
        m_Violations.clear();
        CParamDravo before;
        if (const CResult read = ReadImageFile(m_File, before); !read)
            return Violation(QStringLiteral("image file unreadable before the cycle: ") +
                             read.Message());

        CParamDravo sent;
        bool wrote = false;
        const bool ok = RunOnce(f, before, sent, wrote);

        CParamDravo after;
        if (const CResult read = ReadImageFile(m_File, after); !read)
            Violation(QStringLiteral("image file unreadable after the cycle: ") + read.Message());
        CheckOwned(after);
        if (wrote && !(after == sent))
            Violation(QStringLiteral("write reported success, the unit holds something else"));
        // A block may be old or new because the write can stop between blocks. When the run ended
        // before the write, sent still equals before, so every block has to be old.
        if (!wrote) {
            for (int b = 0; b < CParamDravo::BlockCount; ++b) {
                const int o = b * CParamDravo::BlockSize;
                const auto same = [&](const CParamDravo& x) {
                    return std::memcmp(after.data() + o, x.data() + o, CParamDravo::BlockSize) == 0;
                };
                if (!same(before) && !same(sent))
                    Violation(QStringLiteral("block %1 is neither old nor new").arg(b));
            }
        }

        // Copied now, because the recovery run below overwrites m_Step.
        const QString step = m_Step;
        if (f.killAfterMs >= 0) {
            // The unit comes back: the next connection must find it whole.
            Faults none;
            CParamDravo again;
            bool wroteAgain = false;
            // The image left after the kill is the expected starting content of this fault-free
            // run.
            const bool recovered = RunOnce(none, after, again, wroteAgain);
            CParamDravo now;
            if (ReadImageFile(m_File, now)) {
                CheckOwned(now);
                if (wroteAgain && !(now == again))
                    Violation(QStringLiteral("write after the restart not in the unit"));
            }
            if (!recovered)
                Violation(QStringLiteral("no clean cycle after the restart"));
        }

        m_Totals.cycles++;
        m_Totals.faults += f.Count();
        // A violation outranks the result: a cycle whose operations all succeeded still counts as
        // a violation if a rule was broken.
        if (!m_Violations.isEmpty()) {
            m_Totals.violations++;
            Say(QStringLiteral("cycle %1 [%2]: VIOLATION: %3")
                    .arg(number)
                    .arg(f.Text(), m_Violations.join(QStringLiteral("; "))));
        } else if (ok) {
            m_Totals.successes++;
        } else {
            m_Totals.cleanFailures++;
        }
        if (g_Verbose)
            Say(QStringLiteral("cycle %1 [%2]: %3 (%4)")
                    .arg(number)
                    .arg(f.Text(), ok ? QStringLiteral("ok") : QStringLiteral("failed"), step));
    }

private:
    void Violation(const QString& text) { m_Violations << text; }

    void CheckOwned(const CParamDravo& image)
    {
        // Compared with the bytes recorded in Init, not with the last cycle, so slow drift shows
        // as well. It stops at the first difference to give one message.
        for (int i = 0; i < CParamDravo::Size; ++i)
            if (IsDeviceOwned(i) && image.Byte(i) != m_Owned.Byte(i)) {
                Violation(QStringLiteral("device-owned byte %1 changed").arg(i));
                return;
            }
    }

    // Checks one operation's time and number of exchanges.
    void CheckOp(const char* name, qint64 ms, CTimedChannel& ch, CSerialPort& port, int maxWrites)
    {
        for (const QString& late : ch.m_Late)
            Violation(QStringLiteral("%1: %2").arg(QLatin1String(name), late));
        ch.m_Late.clear();
        if (ch.Writes() > maxWrites)
            Violation(QStringLiteral("%1: %2 requests, its retries allow %3")
                          .arg(QLatin1String(name))
                          .arg(ch.Writes())
                          .arg(maxWrites));
        // The limit grows with the requests really sent: 3 requests may take three write and read
        // time-outs plus 1500 ms. Retries therefore lengthen it, and their number is checked
        // separately above.
        const qint64 allowed =
            qint64(ch.Writes()) * (port.WriteTimeout() + port.ReadTimeout()) + kOpMarginMs;
        if (ms > allowed)
            Violation(QStringLiteral("%1 took %2 ms, its exchanges allow %3 ms")
                          .arg(QLatin1String(name))
                          .arg(ms)
                          .arg(allowed));
        ch.Reset();
    }

    // Connect, read, change, write, verify: what dravo-cli set does. True when
    // everything succeeded; `wrote` tells whether the write reported success.
    bool RunOnce(const Faults& f, const CParamDravo& before, CParamDravo& sent, bool& wrote)
    {
        wrote = false;
        sent = before;
        m_Step = QStringLiteral("start");
        CSim sim;
        // Loading and saving the same file is what carries the unit from one cycle to the next.
        QStringList args{QStringLiteral("--image"), m_File, QStringLiteral("--save"), m_File};
        args << f.Args();
        if (!sim.Start(args)) {
            Violation(QStringLiteral("dravo-sim did not start"));
            return false;
        }
        CSerialPort port;
        CResult opened = port.Open(sim.Port());
        if (opened)
            opened = port.SetTimeouts(f.paced ? kPacedReadTimeoutMs : kReadTimeoutMs);
        if (!opened) {
            Violation(QStringLiteral("cannot open %1: %2").arg(sim.Port(), opened.Message()));
            return false;
        }
        CTimedChannel ch(port);

        std::thread killer;
        std::atomic<bool> done{false};
        if (f.killAfterMs >= 0)
            killer = std::thread([&] {
                // The sleep is cut into 5 ms steps so that the thread notices done soon.
                // killAfterMs = 12 gives steps at 0, 5 and 10, so the kill comes after about 15
                // ms.
                for (int waited = 0; waited < f.killAfterMs && !done; waited += 5)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (!done)
                    sim.Kill();
            });
        const bool ok = Operations(f, ch, port, before, sent, wrote);
        // The order matters: the killer is told to finish and joined before Stop closes the
        // descriptor it signals through, and a std::thread destroyed while joinable would end the
        // program.
        done = true;
        if (killer.joinable())
            killer.join();
        port.Close();
        sim.Stop();
        return ok;
    }

    // Each operation goes through CheckOp before its result is looked at, so failures obey the
    // same limits as successes. An early return leaves m_Step at the operation that failed.
    bool Operations(const Faults& f, CTimedChannel& ch, CSerialPort& port,
                    const CParamDravo& before, CParamDravo& sent, bool& wrote)
    {
        QElapsedTimer t;
        quint16 device = 0, loader = 0;
        m_Step = QStringLiteral("versions");
        t.start();
        const bool versions = ReadVersions(ch, device, loader);
        CheckOp("ReadVersions", t.elapsed(), ch, port, 1);
        if (!versions)
            return false;
        if (device != kDeviceVersion || loader != kLoaderVersion)
            Violation(QStringLiteral("versions %1/%2 read as a success").arg(device).arg(loader));

        m_Step = QStringLiteral("read");
        CParamDravo dev, work;
        int index = -1;
        t.restart();
        const bool read = ReadImage(ch, device, loader, dev, work, index, m_Sensors);
        // The limit is 128 requests, room for a first try and one retry of each block.
        CheckOp("ReadImage", t.elapsed(), ch, port, 2 * CParamDravo::BlockCount);
        if (!read)
            return false;
        if (!(dev == before))
            Violation(QStringLiteral("read reported success, the image differs from the unit's"));

        // The user's changes, then the unit's own bytes put back, as the
        // window and dravo-cli do before every write.
        for (int i = 0, n = m_Rng.bounded(1, 40); i < n; ++i)
            work.SetByte(m_Rng.bounded(CParamDravo::Size), quint8(m_Rng.bounded(256)));
        // Runs after the random changes, since those may hit any byte, device-owned ones included;
        // without it CheckOwned would report the test's own edits.
        MergeDeviceData(work, dev);
        sent = work;

        m_Step = QStringLiteral("write");
        CCountingReporter reporter;
        t.restart();
        const CResult written = WriteImage(ch, device, loader, work, nullptr);
        written.ShowTo(reporter);
        wrote = written.Ok();
        CheckOp("WriteImage", t.elapsed(), ch, port, CParamDravo::BlockCount + 1);
        if (wrote && f.rejectBlock >= 0)
            Violation(
                QStringLiteral("write into rejected block %1 reported success").arg(f.rejectBlock));
        if (wrote && !reporter.m_Texts.isEmpty())
            Violation(QStringLiteral("a successful write showed a message"));
        if (reporter.m_Texts.size() > 1)
            Violation(QStringLiteral("one write showed %1 messages").arg(reporter.m_Texts.size()));
        if (!wrote)
            return false;

        m_Step = QStringLiteral("verify");
        CParamDravo back, backWork;
        t.restart();
        const bool verified = ReadImage(ch, device, loader, back, backWork, index, m_Sensors);
        CheckOp("ReadImage (verify)", t.elapsed(), ch, port, 2 * CParamDravo::BlockCount);
        if (!verified)
            return false;
        if (!(back == sent))
            Violation(QStringLiteral("verify read back something other than was written"));
        m_Step = QStringLiteral("done");
        return true;
    }

    int m_Id;
    QRandomGenerator m_Rng;
    Totals& m_Totals;
    QTemporaryDir m_Dir;
    QString m_File;
    CParamDravo m_Owned;
    SensorCatalog m_Sensors;
    QStringList m_Violations;
    QString m_Step;
};

} // namespace

// Returns 0 without violations, 1 with violations or a worker that could not start, and 2 for bad
// arguments. An option that lacks its value falls through to the usage text.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qint64 cycles = 2000;
    int jobs = 4;
    quint64 seed = 1;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QStringLiteral("--cycles") && hasValue)
            cycles = args[++i].toLongLong();
        else if (a == QStringLiteral("--jobs") && hasValue)
            jobs = qMax(1, args[++i].toInt());
        else if (a == QStringLiteral("--seed") && hasValue)
            seed = args[++i].toULongLong();
        else if (a == QStringLiteral("--verbose"))
            g_Verbose = true;
        else {
            std::fprintf(stderr, "usage: soak [--cycles N] [--jobs J] [--seed S] [--verbose]\n");
            return 2;
        }
    }

    Totals totals;
    // Hands out cycle numbers, so faster workers take more of them and none is run twice.
    std::atomic<qint64> next{0};
    std::atomic<bool> broken{false};
    QElapsedTimer clock;
    clock.start();
    // QThreads, not bare threads: QProcess needs its socket notifiers.
    std::vector<std::unique_ptr<QThread>> workers;
    // j is captured by value because the threads start after this loop has ended.
    for (int j = 0; j < jobs; ++j)
        workers.emplace_back(QThread::create([&, j] {
            // The worker is built inside its thread, and so are its processes. Seed 1 gives
            // 1000003, 1000004 and so on, a separate random sequence for each worker.
            CWorker w(j, seed * 1000003u + quint64(j), totals);
            if (!w.Init()) {
                Say(QStringLiteral("worker %1: cannot start dravo-sim").arg(j));
                broken = true;
                return;
            }
            for (qint64 n; (n = next++) < cycles;) {
                w.Cycle(n + 1);
                if ((n + 1) % 100 == 0)
                    Say(QStringLiteral("soak: %1 cycles, %2 s")
                            .arg(n + 1)
                            .arg(clock.elapsed() / 1000));
            }
        }));
    for (auto& t : workers)
        t->start();
    for (auto& t : workers)
        t->wait();
    if (broken)
        return 1;

    std::printf("soak: cycles %lld, faults injected %lld, successes %lld, clean failures %lld, "
                "violations %lld (%lld s)\n",
                qint64(totals.cycles), qint64(totals.faults), qint64(totals.successes),
                qint64(totals.cleanFailures), qint64(totals.violations), clock.elapsed() / 1000);
    return totals.violations == 0 ? 0 : 1;
}
